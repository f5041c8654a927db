// The forty stored parameter sets: four channels by ten ChannelMemory records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vm {

// The longest channel name, in characters: typing stops there and the settings file keeps no more.
inline constexpr std::size_t kChannelNameLength = 200;

struct ChannelMemory {
    std::string ChannelName;  // UTF-8 in memory; Latin-1 in the settings file
    std::int32_t LnbSelector = 0;
    std::int32_t UserLnbFrequency = 0;
    std::int32_t InputFrequency = 0;
    std::int32_t IfFrequency = 0;
    std::int32_t SymbolRate = 0;
    std::int32_t FecSelector = 0;
    std::int32_t IfNegative = 0;
};

constexpr int kChannels = 4;
constexpr int kMemories = 10;

class ChannelTable {
public:
    // channel 1..4, record 0..9; out-of-range indices are clamped into the table.
    ChannelMemory& at(int channel, int record) { return records_[index(channel)][index10(record)]; }
    const ChannelMemory& at(int channel, int record) const { return records_[index(channel)][index10(record)]; }

private:
    static std::size_t index(int channel) { return static_cast<std::size_t>(channel < 1 ? 0 : channel > 4 ? 3 : channel - 1); }
    static std::size_t index10(int r) { return static_cast<std::size_t>(r < 0 ? 0 : r > 9 ? 9 : r); }
    std::array<std::array<ChannelMemory, kMemories>, kChannels> records_{};
};

}  // namespace vm
