// The 250-byte programming record of each demodulator family: every field's offset and meaning, once, for the
// encoder, the simulator and the tests. Numbers are big-endian; the date is an OLE date, binary64 little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm::record {

inline constexpr std::size_t kRecordBytes = 250;
inline constexpr std::size_t kRecords = 4;
inline constexpr std::size_t kNameBytes = 50;
inline constexpr std::size_t kDateBytes = 8;

// Both families.
inline constexpr std::size_t kMode = 0;   // u8, below
inline constexpr std::size_t kHead = 1;   // u8, QPSK 0x15; S2 the clock mode
inline constexpr std::size_t kPower = 2;  // u8, family's power-on value, bit 7 standby

// Byte 0 of a record.
inline constexpr std::uint8_t kModeReadOnly = 4;
inline constexpr std::uint8_t kModeProgramming = 5;
inline constexpr std::uint8_t kModeStoreAdds = 2;
inline constexpr std::uint8_t kStandbyBit = 0x80;

namespace qpsk {
inline constexpr std::uint8_t kHeadValue = 0x15;
inline constexpr std::uint8_t kPowerOn = 0x30;
inline constexpr std::size_t kConfiguration = 3;   // 17 fixed register bytes
inline constexpr std::size_t kRateBand = 20;       // u8, by symbol rate
inline constexpr std::size_t kRegister21 = 21;     // u8, 0x14
inline constexpr std::size_t kRegister27 = 27;     // u8, 0x05
inline constexpr std::size_t kSymbolRateRegister = 31;  // 20 bits over 31..33, floor(S x 2^20 / 88000)
inline constexpr std::size_t kLoopBytes = 41;      // 5 fixed bytes
inline constexpr std::size_t kFecMask = 49;        // u8, one bit per code rate, 0x1F searches all
inline constexpr std::size_t kRegister50 = 50;     // u8, 0x19
inline constexpr std::size_t kTeiRegister = 51;    // u8, 0xFC with TEI, 0xF4 without
inline constexpr std::size_t kRegister52 = 52;     // u8, 0x13
inline constexpr std::size_t kIf = 54;             // u16, MHz
inline constexpr std::size_t kSymbolRate = 56;     // u16, kS/s
inline constexpr std::size_t kLnb = 58;            // u16, MHz
inline constexpr std::size_t kAfc = 60;            // u8, 1 on
inline constexpr std::size_t kInverted = 68;       // u8, lowest bit of IfNegative
inline constexpr std::size_t kFecSetting = 69;     // u8, 0..4 fixed, 5 automatic
inline constexpr std::size_t kName = 70;           // 50 bytes Latin-1, blank padded
inline constexpr std::size_t kTei = 120;           // u8, 1 on
inline constexpr std::size_t kDate = 121;          // OLE date of this programming
}  // namespace qpsk

namespace s2 {
inline constexpr std::uint8_t kClockContinuous = 4;  // byte 1
inline constexpr std::uint8_t kClockPunctured = 3;
inline constexpr std::uint8_t kPowerOn = 0x00;
inline constexpr std::size_t kReserved = 3;        // u8, 0
inline constexpr std::size_t kInput = 4;           // u16, channel frequency in MHz
inline constexpr std::size_t kLnb = 6;             // u16, MHz
inline constexpr std::size_t kIf = 8;              // u16, MHz
inline constexpr std::size_t kSymbolRate = 10;     // u16, kS/s
inline constexpr std::size_t kTei = 12;            // u8, 1 on
inline constexpr std::size_t kAutoSearch = 13;     // u8, 0 on, 1 off
inline constexpr std::size_t kDate = 17;           // OLE date of this programming
inline constexpr std::size_t kName = 195;          // 50 bytes Latin-1, blank padded
inline constexpr std::size_t kInverted = 245;      // u8, lowest bit of IfNegative
}  // namespace s2

}  // namespace vm::record
