// The link margin: how far the measured C/N lies above what the carrier's modulation and code rate need for
// quasi-error-free reception. Unknown (none) wherever the tables give no figure or there is no measurement.
#pragma once

#include "status/QpskReading.h"
#include "status/S2Reading.h"

#include <optional>

namespace vm::status {

struct LinkMargin {
    double requiredCnDb = 0.0;  // Es/N0 in the symbol-rate bandwidth
    double marginDb = 0.0;      // measured C/N minus the required one
    friend bool operator==(const LinkMargin&, const LinkMargin&) = default;
};

// Required Es/N0 of a DVB-S2 modcod 1..17 with normal FEC frames; none for short frames and other codes.
std::optional<double> requiredS2CnDb(int modcod, bool shortFrame);
// Required Es/N0 of a DVB-S code rate 1/2, 2/3, 3/4, 5/6 or 7/8; none for the others.
std::optional<double> requiredDvbsCnDb(CodeRateFraction rate);

// The margin of a locked, powered demodulator whose code the tables know; none otherwise.
std::optional<LinkMargin> linkMargin(const QpskReading& reading);
std::optional<LinkMargin> linkMargin(const S2Reading& reading);

}  // namespace vm::status
