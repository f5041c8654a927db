// The alarms of a headless program in one piece: the alarms file read, the policy on the program's timers and
// clock, and every notification it asks for, with the policy's events handed to them.
#pragma once

#include "alarms/AlarmPolicy.h"
#include "notify/Notifications.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vm::notify {

struct AlarmOptions {
    std::string configPath;      // --alarms FILE; empty: the defaults
    std::string syslogFacility;  // --syslog FACILITY; empty: as the file says
    std::string logPath;         // --log FILE; empty: none
};

class ProgramAlarms {
public:
    // Nothing, with one line naming the file, line and problem (or the option), when the options or the file
    // are wrong or the log file cannot be opened.
    static std::unique_ptr<ProgramAlarms> create(const AlarmOptions& options, TimerFactory& timers,
                                                 std::function<std::int64_t()> nowMs, const std::string& program,
                                                 std::function<void(const std::string&)> warn, std::string* error);

    alarms::AlarmPolicy& policy() { return *policy_; }
    Notifications& notifications() { return *notifications_; }

private:
    ProgramAlarms() = default;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<alarms::AlarmPolicy> policy_;  // after the notifications: it goes first
};

}  // namespace vm::notify
