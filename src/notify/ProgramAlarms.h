// The alarms of a headless program in one piece: the alarms file and options read into a value, then the policy
// on the program's timers and clock and every notification it asks for, with the policy's events handed to them.
#pragma once

#include "alarms/AlarmConfig.h"
#include "alarms/AlarmPolicy.h"
#include "notify/Notifications.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm::notify {

struct AlarmOptions {
    alarms::AlarmConfig config;  // the alarms file's, or the defaults
    std::string logPath;         // the event file; empty: none
};

// From --alarms FILE (empty: the defaults), --syslog FACILITY (empty: as the file says) and --log FILE; nothing,
// with one line naming the file, line and problem or the option, when they are wrong.
std::optional<AlarmOptions> readAlarmOptions(const std::string& configPath, const std::string& syslogFacility,
                                             const std::string& logPath, std::string* error);

class ProgramAlarms {
public:
    // Nothing, with the reason, when the event file cannot be opened.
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
