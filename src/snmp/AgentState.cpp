#include "snmp/AgentState.h"

#include <algorithm>

namespace vm::snmp {

AgentState::AgentState(std::vector<headless::DeviceConfig> devices, int pollIntervalMs, std::string version)
    : pollIntervalMs_(pollIntervalMs), version_(std::move(version)) {
    devices_.reserve(devices.size());
    for (auto& d : devices) {
        DeviceState state;
        state.config = std::move(d);
        devices_.push_back(std::move(state));
    }
}

void AgentState::record(const headless::PollResult& r, std::uint32_t ticks) {
    if (r.index >= devices_.size()) return;
    DeviceState& d = devices_[r.index];
    d.lastOutcome = r.exchange.outcome;
    d.up = r.reading.has_value();
    if (!r.reading) {
        // Values of a device that no longer answers would be stale; what it last said of lock is kept, so a
        // change seen when it answers again counts.
        d.demods.reset();
        return;
    }
    d.identity = r.reading->identity;
    ticks = std::max<std::uint32_t>(ticks, 1);  // 0 means "never"
    d.lastAnswerTicks = ticks;
    d.demods = r.reading->demods;
    for (std::size_t c = 0; c < 4; ++c) {
        const bool locked = r.reading->demods[c].locked;
        if (d.lastLocked[c] && *d.lastLocked[c] != locked) d.lockChangeTicks[c] = ticks;
        d.lastLocked[c] = locked;
    }
}

}  // namespace vm::snmp
