// The files the history writes: times in ISO 8601, the signal history as CSV (RFC 4180), events as JSON Lines.
#pragma once

#include "history/Event.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace vm::history {

class Recorder;

// "2026-12-08T05:06:07.123Z"
std::string isoUtc(std::int64_t timeMs);

// One CSV field: quoted when it holds a comma, a quote, CR or LF, with quotes doubled.
std::string csvField(const std::string& text);
// Numbers with a '.' whatever the user's locale, shortest form that reads back the same.
std::string csvNumber(double value);
std::string csvNumber(float value);  // a sample's value: the digits it holds, not those of its double

// Every sample of channels 1..4 (or only `channel`), channel by channel, oldest first; lines end in CRLF.
// Columns that do not apply to a sample's family stay empty.
void writeHistoryCsv(std::ostream& out, const Recorder& recorder, int channel = 0);
extern const char* const kHistoryCsvHeader;

// One event as one JSON object without a line end; "channel" is null for the device as a whole.
std::string eventJson(const Event& e);

}  // namespace vm::history
