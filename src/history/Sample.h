// One demodulator's reading as the history keeps it: a few numbers with the family that gives them their units.
#pragma once

#include "channel/Family.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm::history {

// Kept small on purpose: a day of readings of four channels is a few megabytes.
struct Sample {
    std::int64_t timeMs = 0;  // milliseconds since 1970-01-01 UTC
    float level = 0;          // S2: input level in dBm; QPSK: the device's 0..255 scale (no dBm on that family)
    float quality = 0;        // S2: C/N in dB; QPSK: SNR in dB
    float ber = 0;            // S2: bit error ratio; QPSK: input BER (before Viterbi)
    Family family = Family::S2;
    bool locked : 1 = false;
    bool standby : 1 = false;
    bool alarm : 1 = false;   // inside a period of lost lock that followed a lock
    // The link margin in hundredths of a dB (status/LinkMargin.h); kNoMargin while unknown.
    std::int16_t marginCentiDb = kNoMargin;

    static constexpr std::int16_t kNoMargin = INT16_MIN;
    std::optional<double> margin() const {
        if (marginCentiDb == kNoMargin) return std::nullopt;
        return marginCentiDb / 100.0;
    }
};
static_assert(sizeof(Sample) <= 24, "the ring's memory estimate assumes 24 bytes a sample");

// QPSK counts as locked with carrier and frame sync: without sync its error counts mean nothing.
Sample sampleOf(const status::QpskReading& r, std::int64_t timeMs);
Sample sampleOf(const status::S2Reading& r, std::int64_t timeMs);

// The channel name a block carries, as UTF-8: up to the first zero byte, trailing blanks dropped.
std::string channelName(const std::string& nameLatin1);

const char* familyName(Family f);  // "QPSK", "S2"

}  // namespace vm::history
