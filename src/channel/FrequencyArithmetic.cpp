#include "channel/Frequencies.h"

#include <limits>

namespace vm {
namespace channel {

std::string frequencyText(std::int32_t mhz) { return " " + std::to_string(mhz) + " MHz"; }
std::string symbolRateText(std::int32_t ksps) { return "   " + std::to_string(ksps) + "  kS/s"; }
std::string ifLabelText(std::int32_t mhz) { return "Satellite IF Frequency: " + std::to_string(mhz) + " MHz"; }

int lnbSelectorFor(int mhz) {
    for (std::size_t i = 0; i < kFixedLnbs.size(); ++i)
        if (kFixedLnbs[i].frequency == mhz) return static_cast<int>(i);
    return kUserLnbSelector;
}

std::optional<std::int64_t> lnbFrequency(const ChannelMemory& record) {
    const int s = record.LnbSelector;
    if (s >= 0 && s < static_cast<int>(kFixedLnbs.size())) return kFixedLnbs[static_cast<std::size_t>(s)].frequency;
    if (s == kUserLnbSelector) return record.UserLnbFrequency;
    return std::nullopt;
}

IfResult computeIf(const ChannelMemory& record) {
    const std::optional<std::int64_t> lnb = lnbFrequency(record);
    if (!lnb) return {};
    // Settings files may hold any 32-bit values: the difference is taken in 64 bits so that it cannot overflow,
    // and a result beyond the 32-bit range is kept at its largest value (it is far outside the IF limits anyway).
    std::int64_t diff = static_cast<std::int64_t>(record.InputFrequency) - *lnb;
    IfResult r;
    if (diff < 0) {
        diff = -diff;
        r.negative = true;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    r.frequency = static_cast<std::int32_t>(diff > kMax ? kMax : diff);
    return r;
}

bool ifInRange(std::int32_t mhz) { return mhz >= kIfLowest && mhz <= kIfHighest; }

}  // namespace channel

}  // namespace vm
