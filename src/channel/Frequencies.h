// Channel parameter arithmetic: the LNB list, the satellite IF of a stored record and its limits, and the display
// forms of the panel's frequency fields.
#pragma once

#include "channel/ChannelTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vm {

namespace channel {

constexpr int kIfWarningColour = 4227312;  // 240, 128, 64: LNB and channel-frequency box when the IF is off limits
constexpr int kIfLowest = 950;             // MHz, both limits accepted
constexpr int kIfHighest = 2150;
constexpr const char* kIfWarning = "Please change the Channel Frequency or LNB Frequency !";
constexpr const char* kSelectedMemory = " Selected Memory:  M";

// The fixed LNB list; the position is the LnbSelector value. Selector 4 is the record's UserLnbFrequency.
struct FixedLnb {
    const char* item;
    int frequency;
};
inline constexpr std::array<FixedLnb, 4> kFixedLnbs{{
    {"  9750 MHz", 9750},
    {" 10000 MHz", 10000},
    {" 10600 MHz", 10600},
    {" 10750 MHz", 10750},
}};
constexpr int kUserLnbSelector = 4;

// The range a typed number is limited to; a value above the range becomes `aboveHighest`.
struct NumberLimits {
    int lowest;
    int highest;
    int aboveHighest;
    bool holds(std::int64_t v) const { return v >= lowest && v <= highest; }
};
// The LNB falls back to 10000 MHz rather than to its upper limit.
constexpr NumberLimits kLnbLimits{0, 40000, 10000};
constexpr NumberLimits kFrequencyLimits{950, 15000, 15000};
constexpr NumberLimits kSymbolRateLimits{2000, 45000, 45000};

// Display forms of the panel's fields.
std::string frequencyText(std::int32_t mhz);    // " 12000 MHz"
std::string symbolRateText(std::int32_t ksps);  // "   27500  kS/s"
std::string ifLabelText(std::int32_t mhz);      // "Satellite IF Frequency: 1400 MHz"

// LnbSelector of an LNB frequency: its place in the fixed list, or 4 (the user's LNB) for any other value.
int lnbSelectorFor(int mhz);

// The LNB frequency a record's selector stands for; none for a selector outside 0..4.
std::optional<std::int64_t> lnbFrequency(const ChannelMemory& record);

struct IfResult {
    std::int32_t frequency = 0;  // never negative
    bool negative = false;       // the channel frequency lies below the LNB frequency
};
// IF of a record: |InputFrequency - LNB|, 0 for an unknown selector.
IfResult computeIf(const ChannelMemory& record);
bool ifInRange(std::int32_t mhz);

}  // namespace channel

}  // namespace vm
