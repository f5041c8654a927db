#include "status/LinkMargin.h"

#include <array>
#include <cmath>

namespace vm::status {
namespace {

// ETSI EN 302 307-1 (DVB-S2), table 13: Es/N0 for quasi-error-free reception (PER 10^-7) on an AWGN channel,
// normal FEC frames (64800 bits), ideal demodulation; modcods 1..11 QPSK 1/4 .. 9/10, 12..17 8PSK 3/5 .. 9/10.
constexpr std::array<double, 17> kS2RequiredEsN0{-2.35, -1.24, -0.30, 1.00, 2.23, 3.10, 4.03, 4.68, 5.18,
                                                 6.20,  6.42,  5.50,  6.62, 7.91, 9.35, 10.69, 10.98};

// ETSI EN 300 421 (DVB-S), table 4: Eb/N0 for quasi-error-free reception after Viterbi and Reed-Solomon
// decoding (BER 2 x 10^-4 before RS), by inner code rate.
struct DvbsFigure {
    CodeRateFraction rate;
    double ebN0;
};
constexpr std::array<DvbsFigure, 5> kDvbsRequiredEbN0{{{{1, 2}, 4.5}, {{2, 3}, 5.0}, {{3, 4}, 5.5},
                                                      {{5, 6}, 6.0}, {{7, 8}, 6.4}}};

// The Reed-Solomon (204,188) outer code's share of the bits.
constexpr double kReedSolomonRate = 188.0 / 204.0;

std::optional<LinkMargin> marginFrom(double measuredCnDb, std::optional<double> required) {
    if (!required) return std::nullopt;
    // Figures are reported to a tenth of a dB, as the device reports C/N.
    const double margin = std::round((measuredCnDb - *required) * 100.0) / 100.0;
    return LinkMargin{*required, margin};
}

}  // namespace

std::optional<double> requiredS2CnDb(int modcod, bool shortFrame) {
    if (shortFrame || modcod < 1 || modcod > static_cast<int>(kS2RequiredEsN0.size())) return std::nullopt;
    return kS2RequiredEsN0[static_cast<std::size_t>(modcod - 1)];
}

std::optional<double> requiredDvbsCnDb(CodeRateFraction rate) {
    for (const DvbsFigure& f : kDvbsRequiredEbN0) {
        if (f.rate == rate) {
            // Es/N0 = Eb/N0 + 10 log10(bits per symbol x inner rate x outer rate), two bits per QPSK symbol.
            const double esN0 = f.ebN0 + 10.0 * std::log10(2.0 * rate.numerator / rate.denominator * kReedSolomonRate);
            return std::round(esN0 * 100.0) / 100.0;
        }
    }
    return std::nullopt;
}

std::optional<LinkMargin> linkMargin(const QpskReading& r) {
    if (r.standby || !r.carrierLocked || !r.synced || !r.codeRate) return std::nullopt;
    return marginFrom(r.snrDb, requiredDvbsCnDb(*r.codeRate));
}

std::optional<LinkMargin> linkMargin(const S2Reading& r) {
    if (r.standby || !r.locked) return std::nullopt;
    switch (r.standard) {
    case S2Standard::DvbS2:
        return marginFrom(r.carrierToNoiseDb, requiredS2CnDb(r.modcod, r.shortFrame));
    case S2Standard::DvbS:
        return r.dvbsCodeRate ? marginFrom(r.carrierToNoiseDb, requiredDvbsCnDb(*r.dvbsCodeRate)) : std::nullopt;
    default:
        return std::nullopt;  // DSS and turbo codes: no reference figure
    }
}

}  // namespace vm::status
