/*
 * Decodes an S2 status block into an S2Reading and derives two values from it: the DVB-S code rate
 * as a fraction and the transport stream bit rate. decodeS2Block reads each field at its s2 offset
 * through StatusBlock. Enum fields are cast straight from their byte, so codes outside the named
 * values pass through unchanged. transportBitRate then uses the frame-symbol table for DVB-S2 or
 * the code-rate table for DVB-S, and gives none when the code falls outside that table.
 */
#include "status/S2Reading.h"

#include "status/StatusBlock.h"
#include "status/StatusLayout.h"

#include <array>

namespace vm::status {
namespace {

constexpr std::array<CodeRateFraction, 8> kDvbsRates{{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}};
// Indexed by S2Modulation, from QPSK through 32APSK.
constexpr std::array<int, 4> kFrameSymbols{33282, 22194, 16686, 13338};
constexpr int kSeventeenFold = 17;

}  // namespace

// Example: code 2 gives 3/4, while -1 or 8 give none.
std::optional<CodeRateFraction> dvbsCodeRate(int code) {
    if (code < 0 || code >= static_cast<int>(kDvbsRates.size())) return std::nullopt;
    return kDvbsRates[static_cast<std::size_t>(code)];
}

std::optional<int> s2FrameSymbols(S2Modulation modulation) {
    const auto code = static_cast<std::size_t>(modulation);
    if (code >= kFrameSymbols.size()) return std::nullopt;
    return kFrameSymbols[code];
}

std::optional<double> transportBitRate(const S2Reading& r) {
    if (r.standard == S2Standard::DvbS2) {
        const std::optional<int> frame = s2FrameSymbols(r.modulation);
        if (!frame) return std::nullopt;
        const int multiplier = r.seventeenFoldFrames ? kSeventeenFold : 1;
        // Frames per second times data bits per frame. Example: 33,282,000 S/s with QPSK is 1,000
        // frames/s; with 40,000 bits per frame and no multiplier, that is 40,000,000 bit/s.
        return static_cast<double>(r.actualSymbolRateSps) / *frame * multiplier * r.bitsPerFrame;
    }
    if (r.standard == S2Standard::DvbS) {
        if (!r.dvbsCodeRate) return std::nullopt;
        // The device's formula multiplies in 32 bits; its wrap-around is kept, without signed overflow.
        const std::uint32_t product = static_cast<std::uint32_t>(r.actualSymbolRateSps) * 2u *
                                      static_cast<std::uint32_t>(r.dvbsCodeRate->numerator);
        // Example: 27,500,000 S/s at 3/4 gives 27,500,000 × 2 × 3 / 4 = 41,250,000 bit/s.
        return static_cast<double>(static_cast<std::int32_t>(product)) / r.dvbsCodeRate->denominator;
    }
    // DSS and turbocode get no rate here.
    return std::nullopt;
}

S2Reading decodeS2Block(std::span<const std::uint8_t> block) {
    using namespace s2;
    const StatusBlock b(block);
    S2Reading r;
    r.standby = b.bit(kPower, kStandbyBit);
    r.locked = b.u8(kLocked) != 0;
    r.hardwareMajor = b.u8(kHardware) >> 4;
    r.hardwareMinor = b.u8(kHardware) & 15;
    r.continuousClock = b.u8(kClockMode) == kContinuousClock;
    r.lnbMHz = static_cast<int>(b.u16(kLnb));
    r.ifMHz = static_cast<int>(b.u16(kIf));
    r.symbolRateKsps = static_cast<int>(b.u16(kSymbolRate));
    r.tei = b.u8(kTei) != 0;
    r.autoSearch = b.u8(kAutoSearch) != kAutoSearchOff;
    r.programmedOleDate = b.f64le(kDate);
    r.standard = static_cast<S2Standard>(b.u8(kStandard));
    r.modulation = static_cast<S2Modulation>(b.u8(kModulation));
    r.inputLevelDbm = b.s8(kLevel);
    // The carrier-to-noise field counts tenths of a dB, so 123 gives 12.3.
    r.carrierToNoiseDb = b.s16(kCarrierToNoise) / 10.0;
    r.errorRateE7 = b.s32(kErrorRate);
    r.bitErrorRate = r.errorRateE7 / kS2ErrorRateUnit;
    r.rfSpectrumInverted = b.u8(kRfInverted) != 0;
    r.ifSpectrumInverted = b.u8(kIfInverted) != 0;
    r.actualIfKHz = b.u24(kActualIf);
    r.actualSymbolRateSps = b.s32(kActualSymbolRate);
    r.dvbsCodeRateCode = b.u8(kCodeRate);
    r.modcod = b.u8(kModcod);
    r.dvbsCodeRate = dvbsCodeRate(r.dvbsCodeRateCode);
    r.pilots = b.u8(kPilots) == 1;
    r.shortFrame = b.u8(kFrame) != 0;
    r.rollOff = static_cast<S2RollOff>(b.u8(kRollOff));
    r.bitsPerFrame = static_cast<int>(b.u16(kBitsPerFrame));
    r.seventeenFoldFrames = b.bit(kMultiplier, kMultiplierBit);
    r.firmwareMajor = b.u8(kVersionMajor);
    r.firmwareMinor = b.u8(kVersionMinor);
    r.errorStatus = static_cast<S2ErrorStatus>(b.u8(kErrorStatus));
    r.nameLatin1 = b.raw(kName, kNameBytes);
    return r;
}

}  // namespace vm::status
