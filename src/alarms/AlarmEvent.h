// Alarms as values: a condition of a demodulator or of a device raised or cleared, with what was measured. The
// notifiers, the event log and the SNMP agent take these; none of them reads a text back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vm::alarms {

enum class Condition : std::uint8_t {
    LockLost,        // a demodulator that had been locked is not (channel 1..4)
    MarginWarning,   // its link margin is below the warning threshold
    MarginCritical,  // ... below the critical threshold
    DeviceDown,      // the device missed a number of polls in a row (channel 0)
};
inline constexpr Condition kConditions[] = {Condition::LockLost, Condition::MarginWarning, Condition::MarginCritical,
                                            Condition::DeviceDown};

enum class Severity : std::uint8_t { Warning, Critical };
enum class Transition : std::uint8_t { Raised, Cleared };

struct AlarmEvent {
    Transition transition = Transition::Raised;
    Condition condition = Condition::LockLost;
    Severity severity = Severity::Critical;
    std::string device;             // the device's name as the program knows it; may be empty (the window's one)
    int channel = 0;                // 1..4, or 0 for the device as a whole
    std::int64_t timeMs = 0;        // when it was raised or cleared, milliseconds since 1970-01-01 UTC
    std::int64_t sinceMs = 0;       // when the condition began (raised) or ended (cleared)
    std::optional<double> marginDb;     // margin conditions: the last margin measured, none while unknown
    std::optional<double> thresholdDb;  // margin conditions: the threshold crossed
    int missedPolls = 0;                // device down: polls missed in a row (0 once it answers)
};

Severity severityOf(Condition condition);
// "lock_lost", "margin_warning", "margin_critical", "device_down"
const char* conditionName(Condition condition);
// "warning", "critical"
const char* severityName(Severity severity);
// "alarm_raised", "alarm_cleared"
const char* transitionName(Transition transition);
// One line for people: "rack1 demodulator 2: link margin 0.8 dB below 1 dB (raised)".
std::string alarmText(const AlarmEvent& e);

}  // namespace vm::alarms
