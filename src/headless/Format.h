// Readings as text for terminals and scripts: a readable table, JSON objects (one per line) and RFC 4180 CSV.
#pragma once

#include "device/Identity.h"
#include "headless/ProgramPlan.h"
#include "headless/Reading.h"
#include "platform/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vm::headless {

enum class OutputFormat { Table, Json, Csv };

// 2026-12-08T10:00:00.123Z
std::string isoTime(std::int64_t utcMs);
// Shortest text that reads back as the same number; "null" for values that are not finite.
std::string jsonNumber(double value);
using vm::jsonString;
// One CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

// A row of named values in a fixed column order, rendered in each format from one description.
struct Field {
    enum class Kind { Text, Number, Boolean, Null };
    std::string key;
    Kind kind = Kind::Text;
    std::string text;  // the value as written (numbers already formatted)
    std::string shown; // the table's shorter form, when it has one
    bool inTable = true;  // false: JSON and CSV only, to keep the table to a terminal's width
};
using Record = std::vector<Field>;

Field textField(std::string key, std::string value);
Field numberField(std::string key, double value);
// A number the table shows with three significant digits in scientific form (1.43e-06); exact elsewhere.
Field scientificField(std::string key, double value);
Field integerField(std::string key, long long value);
Field booleanField(std::string key, bool value);
Field nullField(std::string key);

std::string jsonLine(const Record& record);  // with the line break
std::string csvHeader(const Record& record);  // with CRLF
std::string csvLine(const Record& record);    // with CRLF

// The records of a status reading: one per demodulator, each led by time and device.
std::vector<Record> statusRecords(const StatusReading& reading, const std::string& device, std::int64_t utcMs);
// The record of an identification reply.
Record identityRecord(const Identity& identity, const std::string& device, std::int64_t utcMs);
// The record of a command that brings no values back (reset, program).
Record resultRecord(const std::string& command, const std::string& result, const std::string& device,
                    std::int64_t utcMs);

// The records of a programme as it would be sent: one per channel, the settings it carries read back from its
// bytes, with the stored set it came from.
std::vector<Record> programRecords(const ProgramPlan& plan);

// Records as a table: a header line, then one aligned line per record; keys become upper-case headings.
std::string tableText(const std::vector<Record>& records);

// Writes records in a format: the table and the CSV header only when `withHeader`.
std::string render(OutputFormat format, const std::vector<Record>& records, bool withHeader);

}  // namespace vm::headless
