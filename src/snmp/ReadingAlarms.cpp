/*
 * Keeps, per device, which alarms are up and turns each poll result into the raise and clear
 * changes it causes. Results must reach observe in poll order, since each decision compares with
 * the state the previous one left.
 */
#include "snmp/ReadingAlarms.h"

namespace vm::snmp {

ReadingAlarms::ReadingAlarms(std::size_t devices, AlarmThresholds thresholds)
    : thresholds_(thresholds), devices_(devices) {}

std::vector<AlarmChange> ReadingAlarms::observe(const headless::PollResult& result) {
    std::vector<AlarmChange> changes;
    if (result.index >= devices_.size()) return changes;
    DeviceAlarms& d = devices_[result.index];
    const std::size_t device = result.index;
    if (!result.reading) {
        // Misses count only after a first answer and stop once the device is down; with
        // missedPolls 2, the second unanswered poll in a row raises the alarm.
        if (d.answered && !d.down && ++d.misses >= thresholds_.missedPolls) {
            d.down = true;
            changes.push_back({Alarm::DeviceDown, true, device, 0});
        }
        return changes;
    }
    d.misses = 0;
    d.answered = true;
    if (d.down) {
        d.down = false;
        changes.push_back({Alarm::DeviceDown, false, device, 0});
    }
    for (std::size_t c = 0; c < 4; ++c) {
        const headless::DemodReading& r = result.reading->demods[c];
        const int channel = static_cast<int>(c + 1);
        // The first reading of a channel only records its lock: locked[c] starts empty, so there
        // is no earlier lock to lose.
        if (!d.lockLost[c] && d.locked[c].value_or(false) && !r.locked) {
            d.lockLost[c] = true;
            changes.push_back({Alarm::LockLost, true, device, channel});
        } else if (d.lockLost[c] && r.locked) {
            d.lockLost[c] = false;
            changes.push_back({Alarm::LockLost, false, device, channel});
        }
        d.locked[c] = r.locked;
        // An unknown margin (no lock, no reference figure) neither raises nor clears: the lock alarm speaks then.
        if (!r.margin) continue;
        if (!d.marginLow[c] && r.margin->marginDb < thresholds_.marginLowDb) {
            d.marginLow[c] = true;
            changes.push_back({Alarm::MarginLow, true, device, channel});
        } else if (d.marginLow[c] && r.margin->marginDb >= thresholds_.marginLowDb + thresholds_.hysteresisDb) {
            d.marginLow[c] = false;
            changes.push_back({Alarm::MarginLow, false, device, channel});
        }
    }
    return changes;
}

}  // namespace vm::snmp
