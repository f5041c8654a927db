// Poll results built as values, for the agent's state, objects and alarms.
#pragma once

#include "headless/Poller.h"

#include <string>

namespace vm::test {

// Device `index` answered: channels 1-2 QPSK, 3-4 S2, all powered and locked unless changed by `edit`.
template <typename Edit>
headless::PollResult answered(std::size_t index, Edit edit) {
    headless::PollResult r;
    r.index = index;
    r.exchange.outcome = headless::Outcome::Answered;
    headless::StatusReading s;
    s.identity = {3460, 1234, 2, 7, 1};
    for (int c = 0; c < 4; ++c) {
        headless::DemodReading& d = s.demods[static_cast<std::size_t>(c)];
        d.channel = c + 1;
        d.family = c < 2 ? Family::Qpsk : Family::S2;
        d.powerOn = d.locked = true;
        d.inputLevelRaw = c < 2 ? 180 : -45;
        if (c >= 2) d.inputLevelDbm = -45;
        d.cnDb = 8.8;
        d.ber = 1.2e-7;
        d.modulation = c < 2 ? "QPSK" : "8PSK";
        d.codeRate = c < 2 ? "3/4" : "3/5";
        d.margin = status::LinkMargin{5.5, 3.3};
    }
    edit(s);
    r.reading = s;
    return r;
}
inline headless::PollResult answered(std::size_t index) {
    return answered(index, [](headless::StatusReading&) {});
}

inline headless::PollResult silent(std::size_t index, headless::Outcome outcome = headless::Outcome::NoAnswer) {
    headless::PollResult r;
    r.index = index;
    r.exchange.outcome = outcome;
    return r;
}

}  // namespace vm::test
