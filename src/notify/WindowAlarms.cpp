/*
 * Connects the window's event bus to the alarm policy, and the policy's alarms to the event log
 * and the notifications. The constructor subscribes two bus listeners and keeps their ids so the
 * destructor can remove them. windowAlarmConfig loads the user's alarms file and falls back to the
 * defaults. historyEventOf turns an alarm into a record for the recorder.
 */
#include "notify/WindowAlarms.h"

#include "alarms/ReadingStates.h"

#include <filesystem>

namespace vm::notify {

alarms::AlarmConfig windowAlarmConfig(std::string* warning) {
    const std::string path = alarms::defaultAlarmConfigPath();
    std::error_code ec;
    // When there is no configuration folder, no file, or exists() reports an error, the defaults
    // apply with no warning.
    if (path.empty() || !std::filesystem::exists(path, ec)) return {};
    std::string error;
    if (auto config = alarms::readAlarmConfig(path, &error)) return *config;
    // A file that exists but cannot be read gives a warning as well as the defaults.
    if (warning) *warning = error + "; the default alarm settings apply";
    return {};
}

history::Event historyEventOf(const alarms::AlarmEvent& e) {
    history::Event h;
    h.timeMs = e.timeMs;
    h.channel = e.channel;
    h.kind = e.transition == alarms::Transition::Raised ? history::EventKind::AlarmRaised
                                                         : history::EventKind::AlarmCleared;
    h.alarm = e.transition == alarms::Transition::Raised;
    h.text = alarms::alarmText(e);
    return h;
}

WindowAlarms::WindowAlarms(const alarms::AlarmConfig& config, events::EventBus& events, TimerFactory& timers,
                           std::function<std::int64_t()> nowMs, std::function<std::string()> device,
                           history::Recorder& recorder, std::function<void(const std::string&)> warn)
    : events_(events), notifications_(config, "velmaren", std::move(warn)),
      policy_(config.policy, timers, std::move(nowMs)) {
    // Each alarm is recorded before it is sent on. The recorder is captured by reference, so it
    // must outlive this object.
    policy_.alarms.add([this, &recorder](const alarms::AlarmEvent& e) {
        recorder.recordEvent(historyEventOf(e));
        notifications_.notify(e);
    });
    statusListener_ = events.status.add([this, device](const events::StatusEvent& e) {
        // device() is asked again at each event, so a changed address takes effect from the next
        // reply.
        policy_.answered(device(), alarms::demodStates(e.readings));
    });
    deviceListener_ = events.device.add([this, device](const events::DeviceEvent& e) {
        if (events::bringsNoReading(e.outcome)) policy_.missed(device());
    });
}

WindowAlarms::~WindowAlarms() {
    // Removing both listeners stops the bus from calling into the destroyed policy_ and
    // notifications_.
    events_.status.remove(statusListener_);
    events_.device.remove(deviceListener_);
}

}  // namespace vm::notify
