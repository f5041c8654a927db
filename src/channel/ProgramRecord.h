// The 250-byte programming record of each demodulator family, built from the channel panels and the stored
// parameter sets into the first 1000 bytes of ProgramBuffer (channel n at (n - 1) x 250).
#pragma once

#include "channel/RecordLayout.h"

#include <cstddef>
#include <cstdint>

namespace vm {

struct App;

namespace record {
// A 16-bit field holds 0..65535; a value outside is held at the nearer end rather than wrapped into another
// frequency or rate.
std::uint16_t fieldValue(std::int64_t value);
// The QPSK demodulator's symbol-rate register value, floor(S x 2^20 / 88000), for S in kS/s.
std::uint32_t qpskSymbolRateValue(std::uint16_t ksps);
}  // namespace record

// Rewrites the records of channels 1 to 4 from the panels on screen (by DemodKind) and their selected parameter
// sets, and consumes each panel's Store request flag (the tag of its Store button).
void BuildProgramRecords(App& app);
// The family part (offsets 3 to 249) of channel ch's record, from parameter set `recordNumber` and the switches
// of the channel's panel of that family.
void EncodeQpskRecord(App& app, int ch, int recordNumber);
void EncodeS2Record(App& app, int ch, int recordNumber);

}  // namespace vm
