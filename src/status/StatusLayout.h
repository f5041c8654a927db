// The 250-byte status block of each demodulator family: every field's offset, width and meaning, once.
// Numbers are big-endian unless said otherwise; dates are OLE dates, binary64 little-endian.
#pragma once

#include <cstddef>

namespace vm::status {

// Byte 0 of a block says the family: above this value it is a QPSK board.
inline constexpr int kQpskMarkAbove = 160;
inline constexpr std::size_t kFamilyMark = 0;
inline constexpr std::size_t kNameBytes = 50;
inline constexpr std::size_t kDateBytes = 8;
// Bit 7 of the power byte set: the board is in standby.
inline constexpr int kStandbyBit = 7;

namespace qpsk {
inline constexpr std::size_t kPower = 2;            // u8, bit 7 standby
inline constexpr std::size_t kLevel = 22;           // s8, level + 128 is the 0..255 reading
inline constexpr std::size_t kFlags = 27;           // u8, bits below
inline constexpr std::size_t kInputBer = 29;        // u16, errors in units of 2^-21
inline constexpr std::size_t kBerBeforeRs = 31;     // u16, errors in units of 2^-21
inline constexpr std::size_t kUncorrected = 33;     // u16, uncorrected packets
inline constexpr std::size_t kSnr = 36;             // u16, 65535 - reading falls as the SNR rises
inline constexpr std::size_t kAutoFecFailed = 50;   // u8, bit 7 set: the automatic search failed
inline constexpr std::size_t kIf = 54;              // u16, MHz
inline constexpr std::size_t kSymbolRate = 56;      // u16, kS/s
inline constexpr std::size_t kLnb = 58;             // u16, MHz
inline constexpr std::size_t kAfc = 60;             // u8, non-zero on
inline constexpr std::size_t kVersionMajor = 66;    // u8
inline constexpr std::size_t kVersionMinor = 67;    // u8
inline constexpr std::size_t kInverted = 68;        // u8, non-zero: IF spectrum inverted
inline constexpr std::size_t kFecSetting = 69;      // u8, 0..4 fixed 1/2 2/3 3/4 5/6 7/8, 5 automatic
inline constexpr std::size_t kName = 70;            // 50 bytes Latin-1
inline constexpr std::size_t kTei = 120;            // u8, non-zero on
inline constexpr std::size_t kDate = 121;           // OLE date of the last programming
// Bits of the flags byte; bits 0..2 are the code rate the automatic search found.
inline constexpr int kCarrierBit = 7;
inline constexpr int kSearchEndedBit = 4;
inline constexpr int kSyncBit = 3;
inline constexpr int kFoundRateMask = 0x07;
inline constexpr int kAutoFecFailedBit = 7;
}  // namespace qpsk

namespace s2 {
inline constexpr std::size_t kHardware = 0;         // u8, high nibble major, low nibble minor (also the mark)
inline constexpr std::size_t kClockMode = 1;        // u8, 4 continuous, anything else punctured
inline constexpr std::size_t kPower = 2;            // u8, bit 7 standby
inline constexpr std::size_t kLnb = 6;              // u16, MHz
inline constexpr std::size_t kIf = 8;               // u16, MHz
inline constexpr std::size_t kSymbolRate = 10;      // u16, kS/s
inline constexpr std::size_t kTei = 12;             // u8, non-zero on
inline constexpr std::size_t kAutoSearch = 13;      // u8, 1 off, anything else on
inline constexpr std::size_t kDate = 17;            // OLE date of the last programming
inline constexpr std::size_t kBitsPerFrame = 28;    // u16, DVB-S2 data bits per frame
inline constexpr std::size_t kMultiplier = 30;      // u8, bit 2 set: frames count 17-fold
inline constexpr std::size_t kErrorRate = 32;       // s32, bit error ratio x 10^7
inline constexpr std::size_t kModulation = 46;      // u8, 0 QPSK, 1 8PSK, 2 16APSK, 3 32APSK
inline constexpr std::size_t kRfInverted = 47;      // u8, non-zero: RF spectrum inverted
inline constexpr std::size_t kCarrierToNoise = 48;  // s16, dB x 10
inline constexpr std::size_t kLocked = 50;          // u8, non-zero locked
inline constexpr std::size_t kActualIf = 51;        // u24, kHz
inline constexpr std::size_t kActualSymbolRate = 54;  // s32, S/s
inline constexpr std::size_t kCodeRate = 58;        // u8, DVB-S code rate 0..7 (1/2 .. 8/9)
inline constexpr std::size_t kModcod = 59;          // u8, DVB-S2 modcod 1..17
inline constexpr std::size_t kPilots = 60;          // u8, 1 present
inline constexpr std::size_t kFrame = 61;           // u8, 0 normal, anything else short
inline constexpr std::size_t kRollOff = 62;         // u8, 0 0.35, 1 0.25, 2 0.20
inline constexpr std::size_t kLevel = 63;           // s8, dBm
inline constexpr std::size_t kVersionMajor = 66;    // u8, controller firmware
inline constexpr std::size_t kVersionMinor = 67;    // u8
inline constexpr std::size_t kStandard = 68;        // u8, 0 DVB-S, 1 DVB-S2, 2 DSS, 3 TURBOCODE
inline constexpr std::size_t kErrorStatus = 69;     // u8, 0 no error, 1 no data, 2 search failed
inline constexpr std::size_t kName = 195;           // 50 bytes Latin-1
inline constexpr std::size_t kIfInverted = 245;     // u8, non-zero: IF spectrum inverted
inline constexpr int kContinuousClock = 4;
inline constexpr int kAutoSearchOff = 1;
inline constexpr int kMultiplierBit = 2;
}  // namespace s2

}  // namespace vm::status
