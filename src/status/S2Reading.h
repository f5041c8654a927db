// What a DVB-S/S2 demodulator reports in its status block, as values with their units; no text, no window.
#pragma once

#include "status/QpskReading.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vm::status {

// Codes as sent; a code outside the named values is kept as it came.
enum class S2Standard : std::uint8_t { DvbS = 0, DvbS2 = 1, Dss = 2, Turbocode = 3 };
enum class S2Modulation : std::uint8_t { Qpsk = 0, Psk8 = 1, Apsk16 = 2, Apsk32 = 3 };
enum class S2RollOff : std::uint8_t { R035 = 0, R025 = 1, R020 = 2 };
enum class S2ErrorStatus : std::uint8_t { NoError = 0, NoData = 1, SearchFailed = 2 };

struct S2Reading {
    bool standby = false;
    bool locked = false;
    int hardwareMajor = 0;         // high nibble of byte 0
    int hardwareMinor = 0;         // low nibble
    bool continuousClock = false;  // clock mode 4; punctured otherwise
    int lnbMHz = 0;
    int ifMHz = 0;
    int symbolRateKsps = 0;
    bool tei = false;
    bool autoSearch = false;
    double programmedOleDate = 0.0;

    S2Standard standard = S2Standard::DvbS;
    S2Modulation modulation = S2Modulation::Qpsk;
    int inputLevelDbm = 0;
    double carrierToNoiseDb = 0.0;
    std::int32_t errorRateE7 = 0;  // bit error ratio x 10^7
    double bitErrorRate = 0.0;
    bool rfSpectrumInverted = false;
    bool ifSpectrumInverted = false;
    std::uint32_t actualIfKHz = 0;
    std::int32_t actualSymbolRateSps = 0;
    int dvbsCodeRateCode = 0;      // DVB-S and DSS: 0..7 for 1/2 .. 8/9
    int modcod = 0;                // DVB-S2: 1..17
    std::optional<CodeRateFraction> dvbsCodeRate;  // for a code inside the table
    bool pilots = false;
    bool shortFrame = false;
    S2RollOff rollOff = S2RollOff::R035;
    int bitsPerFrame = 0;          // DVB-S2 data bits per frame
    bool seventeenFoldFrames = false;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    S2ErrorStatus errorStatus = S2ErrorStatus::NoError;
    std::string nameLatin1;        // all 50 bytes as sent
};

inline constexpr double kS2ErrorRateUnit = 10000000.0;  // 10^7

// The DVB-S code rates 1/2 .. 8/9 by code 0..7.
std::optional<CodeRateFraction> dvbsCodeRate(int code);
// Symbols in a normal DVB-S2 frame with pilots, by modulation; none for an unknown modulation.
std::optional<int> s2FrameSymbols(S2Modulation modulation);

// The transport stream bit rate from the actual symbol rate, for DVB-S and DVB-S2; none for other standards or
// codes outside the tables. The DVB-S product wraps in 32 bits as the device's formula does.
std::optional<double> transportBitRate(const S2Reading& reading);

// Decodes one 250-byte S2 status block; bytes missing from a shorter span read as zero.
S2Reading decodeS2Block(std::span<const std::uint8_t> block);

}  // namespace vm::status
