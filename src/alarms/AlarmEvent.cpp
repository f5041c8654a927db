/*
 * Gives the fixed names for conditions, severities and transitions, and builds the one-line text
 * for people from an AlarmEvent. The text names the device and channel, what was measured and
 * whether the alarm was raised or cleared.
 */
#include "alarms/AlarmEvent.h"

#include <cstdio>

namespace vm::alarms {

Severity severityOf(Condition condition) {
    // Only MarginWarning is a warning; every other condition is critical.
    return condition == Condition::MarginWarning ? Severity::Warning : Severity::Critical;
}

const char* conditionName(Condition condition) {
    switch (condition) {
    case Condition::LockLost: return "lock_lost";
    case Condition::MarginWarning: return "margin_warning";
    case Condition::MarginCritical: return "margin_critical";
    case Condition::DeviceDown: return "device_down";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

const char* severityName(Severity severity) { return severity == Severity::Warning ? "warning" : "critical"; }

const char* transitionName(Transition transition) {
    return transition == Transition::Raised ? "alarm_raised" : "alarm_cleared";
}

namespace {

std::string decibels(double db) {
    char buf[32];
    // One decimal: 0.84 prints as "0.8 dB".
    std::snprintf(buf, sizeof buf, "%.1f dB", db);
    return buf;
}

}  // namespace

std::string alarmText(const AlarmEvent& e) {
    std::string who = e.device.empty() ? std::string() : e.device + " ";
    // Channel 0 stands for the device as a whole.
    who += e.channel ? "demodulator " + std::to_string(e.channel) : std::string("device");
    std::string what;
    switch (e.condition) {
    case Condition::LockLost: what = "lost lock"; break;
    case Condition::MarginWarning:
    case Condition::MarginCritical: {
        // A missing threshold is shown as 0.0 dB.
        const std::string threshold = severityName(e.severity) + std::string(" threshold ") +
                                      decibels(e.thresholdDb.value_or(0.0));
        if (!e.marginDb)
            what = "link margin unknown (" + threshold + ")";
        else
            what = "link margin " + decibels(*e.marginDb) +
                   (*e.marginDb < e.thresholdDb.value_or(0.0) ? " below " : " above ") + threshold;
        break;
    }
    case Condition::DeviceDown:
        // With missedPolls 0 the parenthesis is left out.
        what = "not answering" + (e.missedPolls ? " (" + std::to_string(e.missedPolls) + " polls missed)" : std::string());
        break;
    }
    return who + ": " + what + (e.transition == Transition::Raised ? ", alarm raised" : ", alarm cleared");
}

}  // namespace vm::alarms
