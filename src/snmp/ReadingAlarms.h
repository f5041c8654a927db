// The alarm changes the readings show, for the agent's notifications until the shared alarm policy feeds them:
// lock lost by a demodulator that was locked and regained, a link margin below the threshold and back above it
// by a hysteresis, and a device that answered missing consecutive polls and answering again. Each is raised once
// and cleared once, so a value wavering about a threshold sends nothing more.
#pragma once

#include "headless/Poller.h"
#include "snmp/AlarmChange.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace vm::snmp {

struct AlarmThresholds {
    double marginLowDb = 3.0;   // raised below this margin
    double hysteresisDb = 0.5;  // cleared at marginLowDb plus this
    int missedPolls = 2;        // a device is down after this many unanswered polls in a row
};

class ReadingAlarms {
public:
    ReadingAlarms(std::size_t devices, AlarmThresholds thresholds);
    std::vector<AlarmChange> observe(const headless::PollResult& result);

private:
    struct DeviceAlarms {
        bool answered = false;  // at least once: a device never heard from is not "down", only absent
        bool down = false;
        int misses = 0;
        std::array<std::optional<bool>, 4> locked;
        std::array<bool, 4> lockLost{};
        std::array<bool, 4> marginLow{};
    };
    AlarmThresholds thresholds_;
    std::vector<DeviceAlarms> devices_;
};

}  // namespace vm::snmp
