/*
 * Turns a status reading into the per-demodulator states the alarm policy takes, and passes a poll
 * to the policy as an answer or as a missed poll.
 */
#include "headless/AlarmFeed.h"

namespace vm::headless {

std::array<alarms::DemodState, 4> demodStates(const StatusReading& reading) {
    std::array<alarms::DemodState, 4> states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const DemodReading& d = reading.demods[i];
        // Each state gets power, lock and the margin in dB. The margin is nullopt when the reading
        // has none.
        states[i] = {d.powerOn, d.locked,
                     d.margin ? std::optional<double>(d.margin->marginDb) : std::nullopt};
    }
    return states;
}

void feedPolicy(alarms::AlarmPolicy& policy, const std::string& device, const StatusReading* reading) {
    if (reading)
        policy.answered(device, demodStates(*reading));
    else
        policy.missed(device);
}

}  // namespace vm::headless
