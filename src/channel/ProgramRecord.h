// The 250-byte programming record of each demodulator family, encoded from a stored parameter set and the switches
// of its channel panel.
#pragma once

#include "channel/ChannelTable.h"
#include "channel/RecordLayout.h"

#include <cstddef>
#include <cstdint>

namespace vm::record {

// A 16-bit field holds 0..65535; a value outside is held at the nearer end rather than wrapped into another
// frequency or rate.
std::uint16_t fieldValue(std::int64_t value);
// The QPSK demodulator's symbol-rate register value, floor(S x 2^20 / 88000), for S in kS/s.
std::uint32_t qpskSymbolRateValue(std::uint16_t ksps);

// Bytes 0 to 2: mode, family head and power.
struct RecordHead {
    bool qpsk = true;
    bool programming = false;       // the panel is in programming mode (read-only otherwise)
    bool store = false;             // the device keeps these settings
    bool standby = false;
    bool continuousClock = false;   // S2
};
void encodeRecordHead(std::uint8_t* record, const RecordHead& head);

struct QpskSwitches {
    bool tei = false;
    bool afc = false;
};
struct S2Switches {
    bool tei = false;
    bool autoSearch = false;
};
// The family part (offsets 3 to 249) of a record, from a parameter set, the panel's switches and the time of
// programming as an OLE date.
void encodeQpskFields(std::uint8_t* record, const ChannelMemory& set, const QpskSwitches& switches, double oleDate);
void encodeS2Fields(std::uint8_t* record, const ChannelMemory& set, const S2Switches& switches, double oleDate);

}  // namespace vm::record
