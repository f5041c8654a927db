// The files: the history as CSV read back with an RFC 4180 reader, events as JSON Lines, ISO 8601 times.
#include "history/EventFile.h"
#include "history/Formats.h"
#include "history/Recorder.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vm::history {
namespace {

using Row = std::vector<std::string>;

// RFC 4180: fields split by commas, records by CRLF; a quoted field may hold commas, CRLF and doubled quotes.
std::vector<Row> parseCsv(const std::string& text, bool* strict) {
    // A small state machine over the text. Rows are kept only when a CRLF ends them. strict turns
    // false on any departure from RFC 4180: a quote opening mid-field, a bare CR or LF outside
    // quotes, text after a closing quote, or a last record left without CRLF.
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false, wasQuoted = false;
    *strict = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote; i skips the second one.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            if (!field.empty()) *strict = false;
            quoted = wasQuoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            // wasQuoted stays true after the closing quote, so any further character in that field
            // breaks strictness.
            if (c == '\n' || c == '\r' || wasQuoted) *strict = false;
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) *strict = false;  // the last record ends in CRLF too
    return rows;
}

// Fixed level, C/N and BER values; only the name and the lock state vary between calls.
status::S2Reading s2Named(const std::string& name, bool locked) {
    status::S2Reading r;
    r.locked = locked;
    r.inputLevelDbm = -41;
    r.carrierToNoiseDb = 9.75;
    r.bitErrorRate = 2.5e-7;
    r.nameLatin1 = name;
    return r;
}

// Two snapshots of four channels, 2000 ms apart. Rows come grouped by channel, each group in time
// order: rows[3] is channel 2's first snapshot and rows[4] its second.
TEST(HistoryCsv, ReadsBackWithQuotesCommasTimesAndUnits) {
    std::int64_t now = 1'796'724'000'000;  // 2026-12-08T10:00:00Z
    Recorder recorder([&] { return now; });
    status::QpskReading q;
    q.carrierLocked = q.synced = true;
    q.inputLevel0To255 = 87;
    q.snrDb = 7.25;
    q.inputBer = 1e-4;
    q.codeRate = status::CodeRateFraction{1, 2};  // 4.15 dB needed
    recorder.recordReadings(
        {q, s2Named("Sat \"A\", east\xE9", true), s2Named("Line\r\nbreak", true), s2Named("", true)});
    now += 2000;
    recorder.recordReadings({q, s2Named("renamed", false), s2Named("Line\r\nbreak", true), s2Named("", true)});

    std::ostringstream out;
    writeHistoryCsv(out, recorder);
    bool strict = false;
    const std::vector<Row> rows = parseCsv(out.str(), &strict);
    EXPECT_TRUE(strict) << out.str();
    // One header row plus 4 channels × 2 snapshots.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], (Row{"time (ISO 8601 UTC)", "channel", "name", "family", "locked", "lock alarm",
                            "input level (dBm; S2)", "input level (0..255; QPSK)", "C/N (dB; S2)", "SNR (dB; QPSK)",
                            "BER", "link margin (dB)"}));
    for (const Row& r : rows) EXPECT_EQ(r.size(), rows[0].size());
    // Link margin 3.1 is the SNR 7.25 minus the 4.15 dB the code rate needs. BER is written as
    // "1e-04".
    EXPECT_EQ(rows[1], (Row{"2026-12-08T10:00:00.000Z", "1", "", "QPSK", "1", "0", "", "87", "", "7.25", "1e-04", "3.1"}));
    EXPECT_EQ(rows[3], (Row{"2026-12-08T10:00:00.000Z", "2", "Sat \"A\", east\xC3\xA9", "S2", "1", "0", "-41", "",
                            "9.75", "", "2.5e-07", ""}));  // a code without a figure: no margin
    EXPECT_EQ(rows[4][0], "2026-12-08T10:00:02.000Z");
    EXPECT_EQ(rows[4][2], "renamed");
    EXPECT_EQ(rows[4][4], "0");
    EXPECT_EQ(rows[4][5], "1");  // lost after locked
    EXPECT_EQ(rows[5][2], "Line\r\nbreak");

    std::ostringstream one;
    // The third argument limits output to channel 3. It has two rows, so three with the header.
    writeHistoryCsv(one, recorder, 3);
    EXPECT_EQ(parseCsv(one.str(), &strict).size(), 3u);
}

// Each name holds one character a CSV writer must take care of. The device pads names with blanks, so the history
// keeps a name without its trailing ones; everything else must come back as it was.
TEST(HistoryCsv, EveryNameReadsBackAsTheHistoryHoldsIt) {
    struct Case {
        const char* what;
        std::string sent;  // as the device's block carries it (Latin-1)
        std::string kept;  // as the history holds it (UTF-8)
    };
    const std::vector<Case> cases = {
        {"comma alone", ",", ","},
        {"quote", "say \"hi\"", "say \"hi\""},
        {"quote alone", "\"", "\""},
        {"CR", "a\rb", "a\rb"},
        {"LF", "a\nb", "a\nb"},
        {"CRLF", "a\r\nb", "a\r\nb"},
        {"leading blank", " east", " east"},
        {"trailing blank", "west ", "west"},
        {"non-ASCII letter", "Sat\xE9", "Sat\xC3\xA9"},
        {"empty", "", ""},
    };
    // Each case gets a fresh recorder with the same name on all four channels. The stored name is
    // checked through nameAt before the CSV, so a storage fault and a writer fault can be told
    // apart.
    for (const Case& c : cases) {
        std::int64_t now = 1'796'724'000'000;
        Recorder recorder([&] { return now; });
        recorder.recordReadings({s2Named(c.sent, true), s2Named(c.sent, true), s2Named(c.sent, true),
                                 s2Named(c.sent, true)});
        ASSERT_EQ(recorder.nameAt(2, now), c.kept) << c.what;
        std::ostringstream out;
        writeHistoryCsv(out, recorder, 2);
        bool strict = false;
        const std::vector<Row> rows = parseCsv(out.str(), &strict);
        EXPECT_TRUE(strict) << c.what << ": " << out.str();
        ASSERT_EQ(rows.size(), 2u) << c.what << ": " << out.str();
        ASSERT_EQ(rows[1].size(), rows[0].size()) << c.what;
        EXPECT_EQ(rows[1][2], c.kept) << c.what;
        EXPECT_EQ(rows[1][3], "S2") << c.what;  // the columns after the name stay in place
    }
}

// Times before the epoch round to the earlier millisecond: -1 ms prints as 23:59:59.999. A
// non-finite number is written as an empty field.
TEST(HistoryCsv, TimesAreIsoUtcWithMilliseconds) {
    EXPECT_EQ(isoUtc(0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(isoUtc(951'782'400'123), "2000-02-29T00:00:00.123Z");
    EXPECT_EQ(isoUtc(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(csvNumber(-0.5), "-0.5");
    EXPECT_EQ(csvNumber(1.0 / 0.0), "");
}

// New lines are appended after what the file already holds. Channel 0 is written as null, and
// quote, backslash and tab in the text come out JSON-escaped.
TEST(EventFileTest, AppendsOneJsonObjectALine) {
    test::TempFolder dir;
    const std::string path = dir.file("events.jsonl");
    dir.write("events.jsonl", "{\"earlier\":true}\n");
    {
        // Scoped so the file is closed before its contents are read back.
        EventFile file;
        std::string error;
        ASSERT_TRUE(file.open(path, &error)) << error;
        EXPECT_TRUE(file.append({1'796'724'000'500, 2, EventKind::LockLost, true, "Demodulator - 2 lost lock"}));
        EXPECT_TRUE(file.append({1'796'724'001'000, 0, EventKind::SizeError, false, "say \"hi\"\\\t"}));
    }
    EXPECT_EQ(dir.read("events.jsonl"),
              "{\"earlier\":true}\n"
              "{\"time\":\"2026-12-08T10:00:00.500Z\",\"channel\":2,\"kind\":\"lock_lost\",\"alarm\":true,"
              "\"text\":\"Demodulator - 2 lost lock\"}\n"
              "{\"time\":\"2026-12-08T10:00:01.000Z\",\"channel\":null,\"kind\":\"size_error\",\"alarm\":false,"
              "\"text\":\"say \\\"hi\\\"\\\\\\t\"}\n");

    // Opening in a missing folder fails with an error naming the folder. Appending to a file that
    // never opened returns false.
    EventFile bad;
    std::string error;
    EXPECT_FALSE(bad.open(dir.file("no/such/folder/events.jsonl"), &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
    EXPECT_FALSE(bad.append({0, 0, EventKind::Reset, false, ""}));
}

TEST(EventKinds, NamesReadBack) {
    // Every kind must survive a round trip through its name; an unknown name gives nullopt.
    for (EventKind k : {EventKind::LockLost, EventKind::LockRegained, EventKind::NoAnswer, EventKind::Answering,
                        EventKind::SizeError, EventKind::SendFailed, EventKind::ProgrammingDone,
                        EventKind::ProgrammingFailed, EventKind::Reset})
        EXPECT_EQ(kindFromName(kindName(k)), k);
    EXPECT_EQ(kindFromName("lock"), std::nullopt);
}

}  // namespace
}  // namespace vm::history
