// The 250-byte status blocks of both demodulator families, and the programming records applied to a slot.
#include "sim/SimDevice.h"

#include <algorithm>

namespace vm::sim {
namespace {

constexpr std::uint8_t kQpskMark = 0xB4;  // above 160 marks a QPSK board
constexpr int kNoSignalQpskLevel = -110;
constexpr int kNoSignalDbm = -80;

void put16(Bytes& b, std::size_t at, int value) {
    b[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void put24(Bytes& b, std::size_t at, std::uint32_t value) {
    b[at] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    put16(b, at + 1, static_cast<int>(value & 0xFFFF));
}

void put32(Bytes& b, std::size_t at, std::uint32_t value) {
    put16(b, at, static_cast<int>(value >> 16));
    put16(b, at + 2, static_cast<int>(value & 0xFFFF));
}

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The code-rate bits of the QPSK status flags, by fixed FEC setting 0..4 (1/2, 2/3, 3/4, 5/6, 7/8).
constexpr std::uint8_t kFoundRateBits[] = {4, 0, 1, 2, 3};

// DVB-S2 data bits per normal frame (Kbch less the base-band header), by modcod 1..17.
constexpr int kS2FrameBits[] = {0,     15928, 21328, 25648, 32128, 38608, 42960, 48328, 51568, 53760,
                                57392, 58112, 38608, 42960, 48328, 53760, 57392, 58112};

}  // namespace

bool locked(const Slot& s) {
    return !s.standby && s.signal && s.ifMHz >= 950 && s.ifMHz <= 2150 && s.symbolRateKs >= 1000 &&
           s.symbolRateKs <= 45000;
}

Bytes qpskStatusBlock(const Slot& s) {
    Bytes b(kBlockBytes, 0);
    const bool lock = locked(s);
    b[0] = kQpskMark;
    b[2] = s.standby ? 0xB0 : 0x30;
    b[22] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.signal ? s.qpskLevel : kNoSignalQpskLevel));
    if (lock) {
        const int rate = s.fecSetting >= 0 && s.fecSetting <= 4 ? s.fecSetting : s.qpskDetectedFec;
        b[27] = static_cast<std::uint8_t>(0x80 | 0x10 | 0x08 | kFoundRateBits[std::clamp(rate, 0, 4)]);
        put16(b, 29, s.inputBerCount);
        put16(b, 31, s.berBeforeRsCount);
        put16(b, 33, s.uncorrectedPackets);
        // The reading falls as the SNR rises: SNR = (65535 - X - 50000) / 1000 + 1.9 dB.
        put16(b, 36, 65535 - (50000 + s.qpskSnrTenths * 100 - 1900));
    } else {
        put16(b, 36, 65535 - 45000);
    }
    put16(b, 54, s.ifMHz);
    put16(b, 56, s.symbolRateKs);
    put16(b, 58, s.lnbMHz);
    b[60] = s.afc ? 1 : 0;
    b[66] = s.firmwareMajor;
    b[67] = s.firmwareMinor;
    b[68] = s.ifInverted ? 1 : 0;
    b[69] = static_cast<std::uint8_t>(s.fecSetting);
    std::copy(s.name.begin(), s.name.end(), b.begin() + 70);
    b[120] = s.tei ? 1 : 0;
    std::copy(s.programmedAt.begin(), s.programmedAt.end(), b.begin() + 121);
    return b;
}

Bytes s2StatusBlock(const Slot& s) {
    Bytes b(kBlockBytes, 0);
    const bool lock = locked(s);
    b[0] = std::min<std::uint8_t>(s.hardwareVersion, 160);
    b[1] = s.clockContinuous ? 4 : 3;
    b[2] = s.standby ? 0x80 : 0x00;
    put16(b, 6, s.lnbMHz);
    put16(b, 8, s.ifMHz);
    put16(b, 10, s.symbolRateKs);
    b[12] = s.tei ? 1 : 0;
    b[13] = s.autoSearch ? 0 : 1;
    std::copy(s.programmedAt.begin(), s.programmedAt.end(), b.begin() + 17);
    const int modcod = std::clamp(s.modcod, 0, 17);
    put16(b, 28, kS2FrameBits[modcod]);
    put32(b, 32, lock ? static_cast<std::uint32_t>(s.berE7) : 0);
    b[46] = modcod >= 12 ? 1 : 0;
    b[47] = s.rfInverted ? 1 : 0;
    put16(b, 48, lock ? s.cnTenths : 0);
    b[50] = lock ? 1 : 0;
    put24(b, 51, static_cast<std::uint32_t>(std::max(0, s.ifMHz * 1000 + s.ifOffsetKHz)));
    put32(b, 54, lock ? static_cast<std::uint32_t>(s.symbolRateKs * 1000 + s.symbolRateOffset) : 0);
    b[58] = static_cast<std::uint8_t>(s.dvbsCodeRate);
    b[59] = static_cast<std::uint8_t>(modcod);
    b[60] = s.pilots ? 1 : 0;
    b[61] = s.shortFrame ? 1 : 0;
    b[62] = static_cast<std::uint8_t>(s.rollOff);
    b[63] = static_cast<std::uint8_t>(static_cast<std::int8_t>(s.signal ? s.levelDbm : kNoSignalDbm));
    b[66] = s.firmwareMajor;
    b[67] = s.firmwareMinor;
    b[68] = static_cast<std::uint8_t>(s.standard);
    b[69] = lock ? 0 : (s.signal ? 2 : 1);
    std::copy(s.name.begin(), s.name.end(), b.begin() + 195);
    b[245] = s.ifInverted ? 1 : 0;
    return b;
}

bool applyProgrammingRecord(Slot& s, const std::uint8_t* r, bool* store) {
    const std::uint8_t mode = r[0];
    if (mode != 5 && mode != 7) return false;  // 4: the panel was read-only
    if (s.family == SlotFamily::Qpsk) {
        if (r[1] != 0x15) return false;
        s.standby = (r[2] & 0x80) != 0;
        s.ifMHz = get16(r + 54);
        s.symbolRateKs = get16(r + 56);
        s.lnbMHz = get16(r + 58);
        s.afc = r[60] != 0;
        s.ifInverted = (r[68] & 1) != 0;
        s.fecSetting = r[69];
        s.inputMHz = static_cast<std::uint16_t>(s.ifInverted ? s.lnbMHz - s.ifMHz : s.lnbMHz + s.ifMHz);
        std::copy_n(r + 70, kNameBytes, s.name.begin());
        s.tei = r[120] != 0;
        std::copy_n(r + 121, 8, s.programmedAt.begin());
    } else {
        if (r[1] != 3 && r[1] != 4) return false;
        s.clockContinuous = r[1] == 4;
        s.standby = (r[2] & 0x80) != 0;
        s.inputMHz = get16(r + 4);
        s.lnbMHz = get16(r + 6);
        s.ifMHz = get16(r + 8);
        s.symbolRateKs = get16(r + 10);
        s.tei = r[12] != 0;
        s.autoSearch = r[13] == 0;
        std::copy_n(r + 17, 8, s.programmedAt.begin());
        std::copy_n(r + 195, kNameBytes, s.name.begin());
        s.ifInverted = (r[245] & 1) != 0;
    }
    if (store) *store = mode == 7;
    return true;
}

}  // namespace vm::sim
