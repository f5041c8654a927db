/*
 * Turns one QPSK status block into a QpskReading, reading each field at its qpsk offset through
 * StatusBlock and scaling the raw values into units. The level is shifted to 0..255, the error
 * counts are divided by 2^21, and the SNR goes through the device's curve. The code rate is worked
 * out last, from the FEC setting and the search flags decoded before it.
 */
#include "status/QpskReading.h"

#include "status/StatusBlock.h"
#include "status/StatusLayout.h"

#include <array>

namespace vm::status {
namespace {

constexpr std::array<CodeRateFraction, 5> kFixedRates{{{1, 2}, {2, 3}, {3, 4}, {5, 6}, {7, 8}}};
constexpr std::array<CodeRateFraction, 5> kFoundRates{{{2, 3}, {3, 4}, {5, 6}, {7, 8}, {1, 2}}};

// A setting of 0..4 indexes kFixedRates directly. Setting 5 takes the found code only after a
// search that has ended and not failed. Found codes 5..7 give none.
std::optional<CodeRateFraction> codeRateOf(const QpskReading& r) {
    if (r.fecSetting >= 0 && r.fecSetting < kQpskAutoFecSetting) return kFixedRates[static_cast<std::size_t>(r.fecSetting)];
    if (r.fecSetting != kQpskAutoFecSetting || !r.fecSearchEnded || r.autoFecFailed) return std::nullopt;
    if (r.foundRateCode < static_cast<int>(kFoundRates.size())) return kFoundRates[static_cast<std::size_t>(r.foundRateCode)];
    return std::nullopt;
}

}  // namespace

// Example: reading 10000 gives W = 55535, and (55535 - 48100) / 1000 = 7.4 dB. At W = 50920 the
// curve starts at 2.82 dB.
double qpskSnrDb(unsigned reading) {
    const unsigned w = 65535u - reading;
    if (w < 50920u) return 1.1;
    return (static_cast<double>(w) - 48100.0) / 1000.0;  // (W - 50000) / 1000 + 1.9
}

QpskReading decodeQpskBlock(std::span<const std::uint8_t> block) {
    using namespace qpsk;
    const StatusBlock b(block);
    QpskReading r;
    r.standby = b.bit(kPower, kStandbyBit);
    r.carrierLocked = b.bit(kFlags, kCarrierBit);
    r.synced = b.bit(kFlags, kSyncBit);
    r.fecSearchEnded = b.bit(kFlags, kSearchEndedBit);
    r.autoFecFailed = b.bit(kAutoFecFailed, kAutoFecFailedBit);
    // The s8 range -128..127 plus 128 gives the 0..255 scale, so -28 reads as 100.
    r.inputLevel0To255 = b.s8(kLevel) + 128;
    r.inputBerCount = b.u16(kInputBer);
    r.berBeforeRsCount = b.u16(kBerBeforeRs);
    r.inputBer = r.inputBerCount / kQpskBerUnit;
    r.berBeforeRs = r.berBeforeRsCount / kQpskBerUnit;
    r.uncorrectedPackets = b.u16(kUncorrected);
    r.snrReading = b.u16(kSnr);
    r.snrDb = qpskSnrDb(r.snrReading);
    r.fecSetting = b.u8(kFecSetting);
    r.foundRateCode = b.u8(kFlags) & kFoundRateMask;
    r.codeRate = codeRateOf(r);
    r.ifMHz = static_cast<int>(b.u16(kIf));
    r.symbolRateKsps = static_cast<int>(b.u16(kSymbolRate));
    r.lnbMHz = static_cast<int>(b.u16(kLnb));
    r.afc = b.u8(kAfc) != 0;
    r.spectrumInverted = b.u8(kInverted) != 0;
    r.firmwareMajor = b.u8(kVersionMajor);
    r.firmwareMinor = b.u8(kVersionMinor);
    r.nameLatin1 = b.raw(kName, kNameBytes);
    r.tei = b.u8(kTei) != 0;
    r.programmedOleDate = b.f64le(kDate);
    return r;
}

}  // namespace vm::status
