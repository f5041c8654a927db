// A status reply as the headless programs report it: the device's identity and, per demodulator, the few values
// operators watch (lock, level, C/N, BER) with their units, whichever family the board is.
#pragma once

#include "channel/Family.h"
#include "device/Identity.h"
#include "platform/Bytes.h"
#include "status/LinkMargin.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vm::headless {

struct DemodReading {
    int channel = 1;                        // 1..4
    Family family = Family::Qpsk;
    bool powerOn = false;
    bool locked = false;                    // QPSK: carrier found and frame sync; S2: the board's lock
    std::optional<int> inputLevelDbm;       // S2 only
    int inputLevelRaw = 0;                  // QPSK: the 0..255 scale; S2: the dBm value again
    double cnDb = 0.0;                      // S2: C/N; QPSK: the SNR reading
    double ber = 0.0;                       // S2: bit error ratio; QPSK: input BER
    std::string standard;                   // "DVB-S", "DVB-S2", "DSS", "TURBOCODE"; empty when unknown
    std::string modulation;                 // "QPSK", "8PSK", ...
    std::string codeRate;                   // "3/4"; empty when not known
    int symbolRateKsps = 0;
    std::string name;                       // UTF-8, without trailing blanks and zero bytes
    // As programmed: the LNB and satellite IF frequencies, and on QPSK boards the FEC setting (0..4 a fixed
    // code rate 1/2 .. 7/8, 5 automatic).
    int lnbMHz = 0;
    int ifMHz = 0;
    std::optional<int> fecSetting;
    // The C/N the carrier's code needs and the measured C/N above it; none while unknown (not locked, switched
    // off, a code without a reference figure).
    std::optional<status::LinkMargin> margin;
};

struct StatusReading {
    Identity identity;
    std::array<DemodReading, 4> demods;
};

const char* familyName(Family family);  // "qpsk", "s2"

// Decodes a 1032-byte status reply; a shorter one reads as zeros past its end.
StatusReading decodeStatusReply(const Bytes& reply);

// "KT-3460"
std::string typeName(const Identity& identity);
// "2.7"
std::string controllerVersion(const Identity& identity);
// The ASI output 1..4 the selector names; 0 for none.
int outputNumber(std::uint8_t selector);

}  // namespace vm::headless
