// What the window sends for a settings file: started on it, the chosen panels switched to programming mode with
// the mouse, the set chosen in the channel-frequency list, Store's flag set as its button sets it; the four
// records "Load program to Device" builds then.
#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {

// One stored set of a settings file.
struct StoredSet {
    int ch, m;
    std::string name;  // Latin-1, as the file holds it
    int lnbSelector, userLnb, input, symbolRate, fec;
};
// A file as the window saves it, for the device 127.0.0.2 on `port`: the channels' families (1 QPSK, 2 S2) and
// selected sets, and all forty sets (channel frequency 11700 + 10 x set + channel MHz on the 10600 MHz LNB, so
// each has its own IF inside the limits) unless `sets` gives it.
std::string savedSettings(const std::vector<int>& kinds, const std::vector<int>& memos,
                          const std::vector<StoredSet>& sets, std::uint16_t port);

struct PanelChoice {
    int channel = 0;             // 1..4, or 0 for all four
    std::optional<int> memory;   // the set chosen in the list; the file's selection otherwise
    bool store = false;
};

// The 1000 bytes of the records, and the time stamp they carry as an OLE date.
Bytes windowRecords(const std::string& settingsContent, const PanelChoice& choice, double* oleDate = nullptr);

}  // namespace vm::test
