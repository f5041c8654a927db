// Readings as JSON, CSV and a table: the values a script reads back, and text that stays well-formed.
#include "headless/Format.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace vm::headless {
namespace {

// Negative times round down, so -1 ms is the last millisecond of 1969, and the leap day of 2000 is
// handled.
TEST(IsoTime, UtcWithMilliseconds) {
    EXPECT_EQ(isoTime(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(isoTime(1796724000123), "2026-12-08T10:00:00.123Z");
    EXPECT_EQ(isoTime(951782400000), "2000-02-29T00:00:00.000Z");
    EXPECT_EQ(isoTime(-1), "1969-12-31T23:59:59.999Z");
}

// Numbers print without a trailing .0 and read back as the same double, while NaN and infinity
// become null because JSON has no literal for them.
TEST(JsonText, NumbersReadBackAndStringsStayInTheirQuotes) {
    EXPECT_EQ(jsonNumber(12.3), "12.3");
    EXPECT_EQ(jsonNumber(-46), "-46");
    EXPECT_EQ(std::stod(jsonNumber(1.53e-05)), 1.53e-05);
    EXPECT_EQ(jsonNumber(0.0), "0");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(jsonString("a\"b\\c\nd\x01\x7f" "\xc3\xa9"), "\"a\\\"b\\\\c\\nd\\u0001\\u007f\xc3\xa9\"");
}

// A field is quoted only for a comma, a quote or a line break, and quotes inside it are doubled.
TEST(CsvText, FieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(csvField("plain text"), "plain text");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\r\nlines"), "\"two\r\nlines\"");
}

// Channels 1 and 2 are QPSK with no input level, while 3 and 4 are S2 at -43 and -44 dBm. Only
// channel 2 is unlocked, so it alone has no margin, and channel 1's name holds a comma and quotes
// to exercise escaping.
StatusReading sampleReading() {
    StatusReading r;
    r.identity.typeCode = 3460;
    for (int ch = 1; ch <= 4; ++ch) {
        DemodReading& d = r.demods[static_cast<std::size_t>(ch - 1)];
        d.channel = ch;
        d.family = ch <= 2 ? Family::Qpsk : Family::S2;
        d.locked = ch != 2;
        if (d.family == Family::S2) d.inputLevelDbm = -40 - ch;
        d.cnDb = 10.5;
        d.ber = 2.5e-7;
        if (d.locked) d.margin = status::LinkMargin{6.91, 3.59};
        d.name = ch == 1 ? "News, \"HD\"" : "Ch" + std::to_string(ch);
    }
    return r;
}

TEST(StatusOutput, OneRecordPerDemodulatorInEveryFormat) {
    // One record per demodulator, each stamped with the device address and time passed in.
    const auto records = statusRecords(sampleReading(), "127.0.0.2", 1796724000000);
    ASSERT_EQ(records.size(), 4u);

    const std::string json = render(OutputFormat::Json, records, true);
    // JSON output is one object per line, each ended by a newline, so four records give exactly
    // four newlines.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 4);
    const std::string first = json.substr(0, json.find('\n'));
    EXPECT_NE(first.find("\"time\":\"2026-12-08T10:00:00.000Z\""), std::string::npos);
    EXPECT_NE(first.find("\"locked\":true"), std::string::npos);
    // An absent level is written as null, neither omitted nor zeroed.
    EXPECT_NE(first.find("\"input_level_dbm\":null"), std::string::npos);
    EXPECT_NE(first.find("\"cn_db\":10.5,\"margin_db\":3.59,\"required_cn_db\":6.91,\"ber\":2.5e-07"),
              std::string::npos);
    EXPECT_NE(first.find("\"name\":\"News, \\\"HD\\\"\""), std::string::npos);
    EXPECT_NE(json.find("\"input_level_dbm\":-43"), std::string::npos);

    // CSV lines end in CRLF, and the last argument switches the header row on or off.
    const std::string csv = render(OutputFormat::Csv, records, true);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "time,device,channel,family,power_on,locked,input_level_dbm,input_level_raw,cn_db,margin_db,"
              "required_cn_db,ber,standard,modulation,code_rate,symbol_rate_ksps,name");
    EXPECT_NE(csv.find(",\"News, \"\"HD\"\"\"\r\n"), std::string::npos);
    EXPECT_EQ(render(OutputFormat::Csv, records, false).find("time,"), std::string::npos);

    const std::string table = render(OutputFormat::Table, records, true);
    EXPECT_EQ(table.substr(0, 5), "TIME ");
    // The table has a heading line plus one line per record, each ending in a newline.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5);
    // Columns line up: every line has CHANNEL's values under its heading.
    const std::size_t column = table.find("CHANNEL");
    // The column offset of the CHANNEL heading is reused on each following line, where that
    // record's channel digit must sit.
    std::size_t lineStart = table.find('\n') + 1;
    for (int ch = 1; ch <= 4; ++ch, lineStart = table.find('\n', lineStart) + 1)
        EXPECT_EQ(table[lineStart + column], static_cast<char>('0' + ch));
}

// Each field of a reading gets a value no other field has; each key must give back its own, in the records and in
// the CSV columns, so that no value can sit under a neighbour's key.
TEST(StatusOutput, EachValueUnderItsOwnKey) {
    StatusReading r;
    DemodReading& d = r.demods[1];
    // Every field gets a distinct value, so a value written under a neighbour's key shows up as a
    // mismatch.
    d = {2, Family::S2, true, false, -47, -47, 11.3, 3.5e-4, "DSS", "8PSK", "5/6", 29900, "Name", 0, 0, {},
         status::LinkMargin{4.25, 7.05}};
    const std::map<std::string, std::string> want = {
        {"device", "127.0.0.9"}, {"channel", "2"}, {"family", "s2"}, {"power_on", "true"}, {"locked", "false"},
        {"input_level_dbm", "-47"}, {"input_level_raw", "-47"}, {"cn_db", "11.3"}, {"ber", "0.00035"},
        {"standard", "DSS"}, {"modulation", "8PSK"}, {"code_rate", "5/6"}, {"symbol_rate_ksps", "29900"},
        {"name", "Name"}, {"margin_db", "7.05"}, {"required_cn_db", "4.25"}};
    // Only demods[1] is filled, so its record is the one taken; time is dropped because it only
    // reflects the 0 passed in.
    const Record record = statusRecords(r, "127.0.0.9", 0)[1];
    std::map<std::string, std::string> got;
    for (const Field& f : record) got[f.key] = f.text;
    got.erase("time");
    EXPECT_EQ(got, want);

    const std::vector<Record> one{record};
    const std::string csv = render(OutputFormat::Csv, one, true);
    std::vector<std::string> header, row;
    std::stringstream lines(csv);
    std::string line;
    for (auto* cells : {&header, &row}) {
        std::getline(lines, line);
        // Each CSV line loses its trailing carriage return before being split on commas, which
        // works here because no value holds a comma.
        std::stringstream in(line.substr(0, line.size() - 1));
        for (std::string cell; std::getline(in, cell, ',');) cells->push_back(cell);
    }
    ASSERT_EQ(header.size(), row.size());
    // Columns the map does not list are skipped.
    for (std::size_t i = 0; i < header.size(); ++i)
        if (want.count(header[i])) {
            EXPECT_EQ(row[i], want.at(header[i])) << header[i];
        }
}

}  // namespace
}  // namespace vm::headless
