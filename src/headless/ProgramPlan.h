// The four programming records the headless programs send, built from a settings file exactly as the window
// builds them for the same file once the chosen panels are switched to programming mode: the satellite IF of each
// programmed set computed as the panel computes it, the other channels sent read-only, every switch as the window
// starts (power on, AFC and TEI on, automatic search and continuous clock on S2 boards).
#pragma once

#include "platform/Bytes.h"
#include "settings/StoredSettings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vm::headless {

struct ProgramChoice {
    int channel = 0;                // 1..4: only this channel is programmed; 0: all four
    std::optional<int> memory;      // 0..9: this stored set instead of the one the file selects
    bool store = false;             // the device keeps the programmed settings
    bool programs(int ch) const { return channel == 0 || channel == ch; }
};

struct ProgramPlan {
    Bytes records;                  // the 1000 bytes of Load Data's four records
    std::array<Family, 4> families{}; // per channel, as the file gives it
    std::array<int, 4> set{};       // the stored set each record was built from
    std::array<bool, 4> programmed{};
    // What the window would warn of, and values beyond what can be typed into a panel; each names its channel.
    std::vector<std::string> warnings;
};

// `oleDate` is the time stamp every record carries.
ProgramPlan planProgramming(StoredSettings settings, const ProgramChoice& choice, double oleDate);

}  // namespace vm::headless
