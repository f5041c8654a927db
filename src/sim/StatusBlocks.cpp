// The 250-byte status blocks of both demodulator families, and the programming records applied to a slot.
#include "sim/SimDevice.h"

#include "channel/RecordLayout.h"
#include "status/StatusLayout.h"

#include <algorithm>

namespace vm::sim {
namespace {

constexpr std::uint8_t kQpskMark = 0xB4;  // above 160 marks a QPSK board
// Level reported while a channel has no signal; it is written as a signed byte.
constexpr int kNoSignalQpskLevel = -110;
constexpr int kNoSignalDbm = -80;

// Big-endian, high byte first: 0x1234 gives 0x12, 0x34. Bits above 16 are dropped.
void put16(Bytes& b, std::size_t at, int value) {
    b[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Three bytes, high first: 1199850 (0x124EEA) gives 0x12, 0x4E, 0xEA.
void put24(Bytes& b, std::size_t at, std::uint32_t value) {
    b[at] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    put16(b, at + 1, static_cast<int>(value & 0xFFFF));
}

void put32(Bytes& b, std::size_t at, std::uint32_t value) {
    put16(b, at, static_cast<int>(value >> 16));
    put16(b, at + 2, static_cast<int>(value & 0xFFFF));
}

// Reads two bytes high first, the inverse of put16.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The code-rate bits of the QPSK status flags, by fixed FEC setting 0..4 (1/2, 2/3, 3/4, 5/6, 7/8).
constexpr std::uint8_t kFoundRateBits[] = {4, 0, 1, 2, 3};

// DVB-S2 data bits per normal frame (Kbch less the base-band header), by modcod 1..17.
constexpr int kS2FrameBits[] = {0,     15928, 21328, 25648, 32128, 38608, 42960, 48328, 51568, 53760,
                                57392, 58112, 38608, 42960, 48328, 53760, 57392, 58112};

}  // namespace

// Lock needs power, signal, an IF of 950..2150 MHz and a symbol rate of 1000..45000 kS/s. Any
// other value reads as unlocked.
bool locked(const Slot& s) {
    return !s.standby && s.signal && s.ifMHz >= 950 && s.ifMHz <= 2150 && s.symbolRateKs >= 1000 &&
           s.symbolRateKs <= 45000;
}

Bytes qpskStatusBlock(const Slot& s) {
    using namespace status::qpsk;
    // Zero-filled, so every byte not written below reads 0.
    Bytes b(kBlockBytes, 0);
    const bool lock = locked(s);
    b[status::kFamilyMark] = kQpskMark;
    // Standby differs only in bit 7.
    b[kPower] = s.standby ? 0xB0 : 0x30;
    // Through int8, so a negative level becomes its two's complement byte: -110 gives 0x92.
    b[kLevel] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.signal ? s.qpskLevel : kNoSignalQpskLevel));
    if (lock) {
        // A fixed setting 0..4 reports itself; any other value reports the detected rate, clamped
        // so it indexes the table.
        const int rate = s.fecSetting >= 0 && s.fecSetting <= 4 ? s.fecSetting : s.qpskDetectedFec;
        // Bits 0x80, 0x10 and 0x08 are always set when locked, plus the rate bits. An unlocked
        // board leaves the flags at 0.
        b[kFlags] = static_cast<std::uint8_t>(0x80 | 0x10 | 0x08 | kFoundRateBits[std::clamp(rate, 0, 4)]);
        put16(b, kInputBer, s.inputBerCount);
        put16(b, kBerBeforeRs, s.berBeforeRsCount);
        put16(b, kUncorrected, s.uncorrectedPackets);
        // The reading falls as the SNR rises: SNR = (65535 - X - 50000) / 1000 + 1.9 dB, so the register holds
        // SNRs up to 17.4 dB; a higher one reads as the top rather than wrapping round to a weak signal.
        put16(b, kSnr, 65535 - (50000 + std::clamp(s.qpskSnrTenths, -481, 174) * 100 - 1900));
    } else {
        // Read back with the formula above, this gives -3.1 dB. For comparison, a locked 10.0 dB
        // (100 tenths) writes 65535 - 58100 = 7435, and the clamp keeps the locked register
        // between 35 and 65535.
        put16(b, kSnr, 65535 - 45000);
    }
    put16(b, kIf, s.ifMHz);
    put16(b, kSymbolRate, s.symbolRateKs);
    put16(b, kLnb, s.lnbMHz);
    b[kAfc] = s.afc ? 1 : 0;
    b[kVersionMajor] = s.firmwareMajor;
    b[kVersionMinor] = s.firmwareMinor;
    b[kInverted] = s.ifInverted ? 1 : 0;
    b[kFecSetting] = static_cast<std::uint8_t>(s.fecSetting);
    // The name and date are copied at their full stored length over the zeroed block.
    std::copy(s.name.begin(), s.name.end(), b.begin() + kName);
    b[kTei] = s.tei ? 1 : 0;
    std::copy(s.programmedAt.begin(), s.programmedAt.end(), b.begin() + kDate);
    return b;
}

Bytes s2StatusBlock(const Slot& s) {
    using namespace status::s2;
    Bytes b(kBlockBytes, 0);
    const bool lock = locked(s);
    // Capped at 160, below the values that mark a QPSK board.
    b[kHardware] = std::min<std::uint8_t>(s.hardwareVersion, 160);
    b[kClockMode] = s.clockContinuous ? 4 : 3;
    b[kPower] = s.standby ? 0x80 : 0x00;
    put16(b, kLnb, s.lnbMHz);
    put16(b, kIf, s.ifMHz);
    put16(b, kSymbolRate, s.symbolRateKs);
    b[kTei] = s.tei ? 1 : 0;
    // Inverted sense: 0 means auto search is on, matching how applyProgrammingRecord reads it.
    b[kAutoSearch] = s.autoSearch ? 0 : 1;
    std::copy(s.programmedAt.begin(), s.programmedAt.end(), b.begin() + kDate);
    // The clamp keeps the index inside kS2FrameBits, whose 18 entries cover modcods 0..17. Modcods
    // 12 and up set the modulation byte to 1.
    const int modcod = std::clamp(s.modcod, 0, 17);
    put16(b, kBitsPerFrame, kS2FrameBits[modcod]);
    // The error rate, C/N and actual symbol rate read 0 while unlocked.
    put32(b, kErrorRate, lock ? static_cast<std::uint32_t>(s.berE7) : 0);
    b[kModulation] = modcod >= 12 ? 1 : 0;
    b[kRfInverted] = s.rfInverted ? 1 : 0;
    // Clamped to the int16 range; put16 keeps the two's complement low half, so -25 gives 0xFFE7.
    put16(b, kCarrierToNoise, lock ? std::clamp(s.cnTenths, -32768, 32767) : 0);
    b[kLocked] = lock ? 1 : 0;
    // In kHz and floored at 0: 1200 MHz with an offset of -150 kHz gives 1199850.
    put24(b, kActualIf, static_cast<std::uint32_t>(std::max(0, s.ifMHz * 1000 + s.ifOffsetKHz)));
    // 27500 kS/s with an offset of -120 gives 27499880.
    put32(b, kActualSymbolRate, lock ? static_cast<std::uint32_t>(s.symbolRateKs * 1000 + s.symbolRateOffset) : 0);
    b[kCodeRate] = static_cast<std::uint8_t>(s.dvbsCodeRate);
    b[kModcod] = static_cast<std::uint8_t>(modcod);
    b[kPilots] = s.pilots ? 1 : 0;
    b[kFrame] = s.shortFrame ? 1 : 0;
    b[kRollOff] = static_cast<std::uint8_t>(s.rollOff);
    b[kLevel] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.signal ? s.levelDbm : kNoSignalDbm));
    b[kVersionMajor] = s.firmwareMajor;
    b[kVersionMinor] = s.firmwareMinor;
    b[kStandard] = static_cast<std::uint8_t>(s.standard);
    // 0 when locked, 2 with signal but no lock, 1 with no signal.
    b[kErrorStatus] = lock ? 0 : (s.signal ? 2 : 1);
    std::copy(s.name.begin(), s.name.end(), b.begin() + kName);
    b[kIfInverted] = s.ifInverted ? 1 : 0;
    return b;
}

// r must point at a whole record of the slot's family. On false the slot is left as it was, and
// *store is not written.
bool applyProgrammingRecord(Slot& s, const std::uint8_t* r, bool* store) {
    using namespace record;
    const std::uint8_t mode = r[kMode];
    constexpr std::uint8_t kStoring = kModeProgramming + kModeStoreAdds;
    if (mode != kModeProgramming && mode != kStoring) return false;  // the panel was read-only
    const bool standby = (r[kPower] & kStandbyBit) != 0;
    if (s.family == SlotFamily::Qpsk) {
        using namespace record::qpsk;
        // The head is checked before any field is written, so a rejected record changes nothing.
        if (r[kHead] != kHeadValue) return false;
        s.standby = standby;
        s.ifMHz = get16(r + kIf);
        s.symbolRateKs = get16(r + kSymbolRate);
        s.lnbMHz = get16(r + kLnb);
        s.afc = r[kAfc] != 0;
        s.ifInverted = (r[kInverted] & 1) != 0;
        s.fecSetting = r[kFecSetting];
        // QPSK records carry no input frequency, so it is derived: LNB 9750 and IF 1200 give
        // 10950, or 8550 when inverted.
        s.inputMHz = static_cast<std::uint16_t>(s.ifInverted ? s.lnbMHz - s.ifMHz : s.lnbMHz + s.ifMHz);
        std::copy_n(r + kName, kNameBytes, s.name.begin());
        s.tei = r[kTei] != 0;
        std::copy_n(r + kDate, kDateBytes, s.programmedAt.begin());
    } else {
        using namespace record::s2;
        // The S2 head byte doubles as the clock mode, and only its two known values are accepted.
        if (r[kHead] != kClockPunctured && r[kHead] != kClockContinuous) return false;
        s.clockContinuous = r[kHead] == kClockContinuous;
        s.standby = standby;
        s.inputMHz = get16(r + kInput);
        s.lnbMHz = get16(r + kLnb);
        s.ifMHz = get16(r + kIf);
        s.symbolRateKs = get16(r + kSymbolRate);
        s.tei = r[kTei] != 0;
        // A zero byte turns auto search on, the inverse of what s2StatusBlock writes.
        s.autoSearch = r[kAutoSearch] == 0;
        std::copy_n(r + kDate, kDateBytes, s.programmedAt.begin());
        std::copy_n(r + kName, kNameBytes, s.name.begin());
        s.ifInverted = (r[kInverted] & 1) != 0;
    }
    // store may be null; it is set only when the record was applied.
    if (store) *store = mode == kStoring;
    return true;
}

}  // namespace vm::sim
