// The two families of demodulator board a slot can hold. The values are the settings file's "Demod-type" numbers.
#pragma once

#include <cstdint>

namespace vm {

enum class Family : std::uint8_t { Qpsk = 1, S2 = 2 };

// 1 for QPSK, 2 for S2, as the settings file keeps it.
constexpr int demodType(Family family) { return static_cast<int>(family); }
// The settings file's number: 1 is QPSK, anything else S2.
constexpr Family familyOfDemodType(int type) { return type == 1 ? Family::Qpsk : Family::S2; }

}  // namespace vm
