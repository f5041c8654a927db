// What the channel panels hold beyond what their components show: the stored parameter sets, the family each
// channel shows, and each panel's selected set and store request.
#pragma once

#include "channel/ChannelTable.h"
#include "channel/Family.h"

#include <array>
#include <cstddef>

namespace vm {

// What a channel panel has selected, beyond what its components show.
struct PanelSelection {
    int memoryIndex = 0;          // the stored parameter set it works on (shown as its channel-frequency box's tag)
    bool storeRequested = false;  // Store was clicked: the next programming asks the device to keep the channel
};

struct ChannelState {
    ChannelTable channels;
    std::array<Family, 4> families{Family::Qpsk, Family::Qpsk, Family::Qpsk, Family::Qpsk};  // per channel, on screen
    std::array<std::array<PanelSelection, 4>, 2> selections{};  // per family (QPSK, S2) and channel

    PanelSelection& selection(Family family, int channel) {
        return selections.at(family == Family::Qpsk ? 0 : 1).at(static_cast<std::size_t>(channel - 1));
    }
    Family& familyOf(int channel) { return families.at(static_cast<std::size_t>(channel - 1)); }
};

}  // namespace vm
