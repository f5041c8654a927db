// What a status reading tells of the set a demodulator runs, as record 0 of its channel keeps it for the next
// programming: name, LNB choice and frequency, channel and IF frequencies, inversion, symbol rate, and the FEC
// setting (QPSK) or the code rate / modcod (S2).
#pragma once

#include "channel/ChannelTable.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

namespace vm::status {

// A demodulator in standby reports nothing and leaves the record as it is; so does a field the reading does not
// know (a FEC setting beyond the list, a standard with neither code rate nor modcod).
void reportInto(ChannelMemory& record, const QpskReading& reading);
void reportInto(ChannelMemory& record, const S2Reading& reading);

}  // namespace vm::status
