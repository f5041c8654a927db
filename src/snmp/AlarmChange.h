// The alarms the agent announces as notifications, each raised once and cleared once by whatever decides them:
// the agent's notifications follow these changes, never the raw readings, so a flicker the deciding side ignores
// sends nothing.
#pragma once

#include <cstddef>

namespace vm::snmp {

enum class Alarm {
    LockLost,    // a demodulator that was locked lost lock
    MarginLow,   // a locked demodulator's link margin fell below the threshold
    DeviceDown,  // a device that answered stopped answering
};

struct AlarmChange {
    Alarm alarm = Alarm::LockLost;
    bool raised = true;      // false: cleared (lock regained, margin restored, device up)
    std::size_t device = 0;  // in the device list, from 0
    int channel = 0;         // 1..4; 0 for the device alarm
    friend bool operator==(const AlarmChange&, const AlarmChange&) = default;
};

}  // namespace vm::snmp
