// What a QPSK (DVB-S) demodulator reports in its status block, as values with their units; no text, no window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vm::status {

// A code rate a/b.
struct CodeRateFraction {
    int numerator = 0;
    int denominator = 1;
    friend bool operator==(const CodeRateFraction&, const CodeRateFraction&) = default;
};

struct QpskReading {
    bool standby = false;
    bool carrierLocked = false;    // carrier found
    bool synced = false;           // frame sync: the error counts mean something only with it
    bool fecSearchEnded = false;   // the automatic FEC search has finished
    bool autoFecFailed = false;

    int inputLevel0To255 = 0;      // the device's level scale, 0..255 (no dBm on this family)
    unsigned inputBerCount = 0;    // errors in units of 2^-21
    unsigned berBeforeRsCount = 0;
    double inputBer = 0.0;         // the counts as ratios
    double berBeforeRs = 0.0;
    unsigned uncorrectedPackets = 0;
    unsigned snrReading = 0;       // as sent; the device's curve below
    double snrDb = 0.0;

    int fecSetting = 0;            // 0..4 fixed code rate (1/2, 2/3, 3/4, 5/6, 7/8), 5 automatic, above: error
    int foundRateCode = 0;         // flag bits 0..2: 0..3 = 2/3, 3/4, 5/6, 7/8, 4 = 1/2, 5..7 errors
    // The code rate in use: the fixed one, or the one the finished automatic search found; none otherwise.
    std::optional<CodeRateFraction> codeRate;

    int ifMHz = 0;
    int symbolRateKsps = 0;
    int lnbMHz = 0;
    bool afc = false;
    bool spectrumInverted = false;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    std::string nameLatin1;        // all 50 bytes as sent, zero bytes included
    bool tei = false;
    double programmedOleDate = 0.0;  // date of the last programming
};

inline constexpr int kQpskAutoFecSetting = 5;
inline constexpr double kQpskBerUnit = 2097152.0;  // 2^21

// The SNR in dB from the device's reading; 1.1 dB below W = 65535 - reading = 50920, where its curve ends.
double qpskSnrDb(unsigned reading);

// Decodes one 250-byte QPSK status block; bytes missing from a shorter span read as zero.
QpskReading decodeQpskBlock(std::span<const std::uint8_t> block);

}  // namespace vm::status
