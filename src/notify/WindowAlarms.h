// The window's alarms: the alarm policy fed from the window's events (each status reply an answered poll, each
// exchange that brought no reading a missed one), its alarms into the event log (and so the --log file) and out
// through the syslog, webhook and command the user's alarms file asks for.
#pragma once

#include "alarms/AlarmConfig.h"
#include "alarms/AlarmPolicy.h"
#include "events/EventBus.h"
#include "history/Recorder.h"
#include "notify/Notifications.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vm::notify {

// The alarms file in the user's configuration folder: its settings; the defaults when there is none, or when it
// is wrong (then `warning` names the file, line and problem).
alarms::AlarmConfig windowAlarmConfig(std::string* warning);

class WindowAlarms {
public:
    // `device` names the device the window talks to (its address); `warn` gets one line per delivery problem.
    WindowAlarms(const alarms::AlarmConfig& config, events::EventBus& events, TimerFactory& timers,
                 std::function<std::int64_t()> nowMs, std::function<std::string()> device, history::Recorder& recorder,
                 std::function<void(const std::string&)> warn);
    ~WindowAlarms();
    WindowAlarms(const WindowAlarms&) = delete;
    WindowAlarms& operator=(const WindowAlarms&) = delete;

    alarms::AlarmPolicy& policy() { return policy_; }
    Notifications& notifications() { return notifications_; }

private:
    events::EventBus& events_;
    Notifications notifications_;
    alarms::AlarmPolicy policy_;
    int statusListener_ = 0;
    int deviceListener_ = 0;
};

// An alarm as the event log keeps it.
history::Event historyEventOf(const alarms::AlarmEvent& e);

}  // namespace vm::notify
