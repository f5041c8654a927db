// The settings file as the headless programs take it: the programming records equal the window's for the same
// file and panels, and whatever the window would silently replace by a default is an error naming file and key.
#include "headless/Format.h"
#include "headless/SettingsFile.h"
#include "support/TestApp.h"
#include "support/WindowRecords.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vm::headless {
namespace {

using test::TempFolder;
using test::TestApp;

using Set = test::StoredSet;
// Builds the whole file text through test::savedSettings with a fixed fourth argument. The error
// cases below find and edit the line "portCom=50123", so that argument and those cases must stay
// in step.
std::string settingsFile(const std::vector<int>& kinds, const std::vector<int>& memos, const std::vector<Set>& sets) {
    return test::savedSettings(kinds, memos, sets, 50123);
}

// Hands the choice to test::windowRecords as channel, memory and store, in that order. oleDate is
// filled on the window side, and the caller passes that same value to headlessPlan, so both sides
// encode one timestamp.
Bytes windowRecords(const std::string& ini, const ProgramChoice& c, double* oleDate) {
    return test::windowRecords(ini, {c.channel, c.memory, c.store}, oleDate);
}

// Runs the headless path from a real file on disk: write, load, check keys, plan. A failed key
// check is recorded as a test failure, but planning still goes ahead, so the records can be
// compared anyway.
ProgramPlan headlessPlan(const std::string& ini, const ProgramChoice& choice, double oleDate) {
    TempFolder dir;
    dir.write("s.ini", ini);
    std::string error;
    const auto file = loadSettingsFile(dir.file("s.ini"), &error);
    EXPECT_TRUE(file) << error;
    // A failed load has already been recorded; the early return keeps *file from being
    // dereferenced. The caller then gets a default plan with empty records instead of a crash.
    if (!file) return {};
    EXPECT_TRUE(checkProgrammingKeys(*file, choice, &error)) << error;
    return planProgramming(file->settings, choice, oleDate);
}

// "channel 2 byte 54: 0x04 against 0x00", one line per byte that differs.
std::string differences(const Bytes& window, const Bytes& headless) {
    std::string out;
    // Runs to the longer of the two buffers. A byte present on one side only reads as -1, so a
    // length mismatch shows as one line per extra byte instead of being cut off. Records are 250
    // bytes per channel: index 304 reports as channel 2 byte 54.
    for (std::size_t i = 0; i < std::max(window.size(), headless.size()); ++i) {
        const int a = i < window.size() ? window[i] : -1, b = i < headless.size() ? headless[i] : -1;
        if (a != b)
            out += "channel " + std::to_string(i / 250 + 1) + " byte " + std::to_string(i % 250) + ": window " +
                   std::to_string(a) + ", headless " + std::to_string(b) + "\n";
    }
    return out;
}

// One file under test, with the label printed when a comparison fails.
struct FileCase {
    const char* what;
    std::string ini;
};

// The order matters: the warning test takes [2] as the file with out-of-range values and [0] as
// the one that must warn of nothing. The meaning of each Set's eight values lies in
// test::StoredSet; the labels only state what each file aims at.
std::vector<FileCase> fileCases() {
    return {
        {"mixed families, each preset LNB and the user LNB",
         settingsFile({1, 2, 1, 2}, {0, 3, 5, 9},
                      {{1, 0, "Preset 9750", 0, 10800, 10950, 5000, 1}, {2, 3, "Preset 10000 \xE9t\xE9", 1, 10800, 11500, 30000, 4},
                       {3, 5, "Preset 10600", 2, 10800, 12100, 10001, 3}, {4, 9, "User LNB", 4, 5150, 6200, 45000, 0},
                       {3, 7, "Preset 10750", 3, 10800, 12700, 2000, 5}})},
        {"channel frequency below the LNB, IF out of range, an empty and a long name",
         settingsFile({2, 1, 2, 1}, {1, 1, 1, 1},
                      {{1, 1, "", 4, 10800, 9750, 27500, 2}, {2, 1, std::string(60, 'N'), 2, 10800, 12751, 27500, 2},
                       {3, 1, "Low", 0, 10800, 10699, 27500, 0}, {4, 1, "High", 2, 10800, 12750, 27500, 5}})},
        {"values beyond the field widths and the lists",
         settingsFile({1, 1, 2, 2}, {2, 2, 2, 2},
                      {{1, 2, "Rates", 2, 10800, 12000, 70000, 9}, {2, 2, "Negative", 7, 10800, 12000, -5, -1},
                       {3, 2, "Huge LNB", 4, 45000, 99999, 27500, 0}, {4, 2, "Wide", 4, -100, 2147483647, 45001, 0}})},
    };
}

TEST(ProgramRecords, EqualTheWindowsForTheSameFileAndPanels) {
    // The choices are {channel, memory, store}. They cover the default, a channel without a set, a
    // channel with a set, all channels (0) with a set, store alone, and store on channel 1 with
    // set 0.
    const ProgramChoice choices[] = {{}, {2, {}, false}, {3, 7, false}, {0, 4, false}, {0, {}, true}, {1, 0, true}};
    for (const FileCase& file : fileCases())
        for (const ProgramChoice& choice : choices) {
            // Starts at 0 and is written by the window side, then passed unchanged to the headless
            // plan.
            double date = 0;
            const Bytes window = windowRecords(file.ini, choice, &date);
            const ProgramPlan plan = headlessPlan(file.ini, choice, date);
            // Comparing through differences yields readable byte lines on failure; an empty string
            // means the two buffers are identical.
            EXPECT_EQ(differences(window, plan.records), "")
                << file.what << "; channel " << choice.channel << ", set " << choice.memory.value_or(-1)
                << (choice.store ? ", store" : "");
        }
}

// Every channel with --memory is each channel on its own with that set: a record never comes from another set.
TEST(ProgramRecords, AllChannelsAreEachChannelOnItsOwn) {
    for (const FileCase& file : fileCases())
        for (int set : {0, 4, 9}) {
            // Date fixed at 1.0, so the all-channels plan and each single-channel plan encode the
            // same time.
            const Bytes all = headlessPlan(file.ini, {0, set, false}, 1.0).records;
            for (int ch = 1; ch <= 4; ++ch) {
                const Bytes one = headlessPlan(file.ini, {ch, set, false}, 1.0).records;
                // Slice offset of the channel: channel 3 covers bytes 500 to 749. The
                // single-channel plan is read at that same offset, so the test relies on it
                // keeping the full four-channel layout.
                const auto at = static_cast<std::ptrdiff_t>((ch - 1) * 250);
                EXPECT_TRUE(std::equal(all.begin() + at, all.begin() + at + 250, one.begin() + at))
                    << file.what << ", channel " << ch << ", set " << set;
            }
        }
}

TEST(ProgramRecords, WarnOfWhatThePanelWouldNotAccept) {
    // The third file holds values beyond the field widths and the lists. Each expected text names
    // channel, set and the value the panel would refuse.
    const ProgramPlan plan = headlessPlan(fileCases()[2].ini, {}, 1.0);
    // Matches by substring, so a warning may carry more text after the part checked.
    const auto warned = [&plan](const std::string& text) {
        return std::any_of(plan.warnings.begin(), plan.warnings.end(),
                           [&text](const std::string& w) { return w.find(text) != std::string::npos; });
    };
    for (const char* text : {"channel 1 (set 2): symbol rate 70000", "channel 1 (set 2): FEC selector 9",
                             "channel 2 (set 2): LNB selector 7", "channel 2 (set 2): satellite IF 0 MHz",
                             "channel 3 (set 2): user LNB frequency 45000", "channel 4 (set 2): channel frequency 2147483647"})
        EXPECT_TRUE(warned(text)) << text;
    // The first file uses only accepted values, so any warning at all is a failure.
    EXPECT_TRUE(headlessPlan(fileCases()[0].ini, {}, 1.0).warnings.empty());
}

// A dry run shows every field under its own key: each field of the records gets a value no other field has.
TEST(ProgramRecords, ReadBackEachFieldUnderItsKey) {
    // Every field is given a distinct value, so a value filed under the wrong key cannot pass by
    // coincidence.
    const std::string ini = settingsFile({1, 2, 1, 1}, {3, 6, 1, 1},
                                         {{1, 3, "Qpsk name", 4, 9000, 10333, 4321, 3}, {2, 6, "S2 name", 4, 9100, 7777, 5555, 1}});
    // Not const because the raw bytes are edited before read-back. That edit is why channel 1
    // expects power_on false while channel 2 expects true.
    ProgramPlan plan = headlessPlan(ini, {}, 1.0);
    plan.records[2] |= 0x80;  // standby on channel 1
    const std::vector<Record> records = programRecords(plan);
    ASSERT_EQ(records.size(), 4u);
    // Returns "null" for a Null field and "absent" for a key the record lacks, so a missing field
    // and a null one fail with different texts.
    const auto value = [&records](std::size_t i, const std::string& key) {
        for (const Field& f : records[i])
            if (f.key == key) return f.kind == Field::Kind::Null ? std::string("null") : f.text;
        return std::string("absent");
    };
    // The IF is the channel frequency minus the LNB frequency: 10333 − 9000 = 1333 MHz, above the
    // LNB. For the S2 set below, 9100 − 7777 = 1323 with if_below_lnb true. Keys a family does not
    // use read null: auto_search and clock here, fec and afc for S2.
    const std::pair<const char*, const char*> qpsk[] = {
        {"channel", "1"}, {"family", "qpsk"}, {"mode", "program"}, {"set", "3"}, {"power_on", "false"},
        {"channel_mhz", "10333"}, {"lnb_mhz", "9000"}, {"if_mhz", "1333"}, {"if_below_lnb", "false"},
        {"symbol_rate_ksps", "4321"}, {"fec", "5/6"}, {"afc", "true"}, {"tei", "true"}, {"auto_search", "null"},
        {"clock", "null"}, {"name", "Qpsk name"}};
    for (const auto& [key, want] : qpsk) EXPECT_EQ(value(0, key), want) << key;
    const std::pair<const char*, const char*> s2[] = {
        {"family", "s2"}, {"set", "6"}, {"power_on", "true"}, {"channel_mhz", "7777"}, {"lnb_mhz", "9100"},
        {"if_mhz", "1323"}, {"if_below_lnb", "true"}, {"symbol_rate_ksps", "5555"}, {"fec", "null"}, {"afc", "null"},
        {"auto_search", "true"}, {"clock", "continuous"}, {"name", "S2 name"}};
    for (const auto& [key, want] : s2) EXPECT_EQ(value(1, key), want) << key;
}

struct ErrorCase {
    const char* what;
    std::string content;      // the file; "\x01" for one that cannot be read
    ProgramChoice choice;
    std::string says;         // the error names the key and the problem
};

// Four channels, families {1, 1, 2, 2}, set 1 each and no stored sets. Each error case edits this
// base text.
std::string valid() { return settingsFile({1, 1, 2, 2}, {1, 1, 1, 1}, {}); }
// Removes the first occurrence only. If the line is not found, the text comes back unchanged, so a
// mistyped case yields a valid file and fails on its missing error text instead of passing.
std::string without(std::string text, const std::string& line) {
    const std::size_t at = text.find(line);
    return at == std::string::npos ? text : text.erase(at, line.size());
}
// Same rule as without: first occurrence only, and an unmatched line leaves the text unchanged.
std::string replaced(std::string text, const std::string& line, const std::string& by) {
    const std::size_t at = text.find(line);
    return at == std::string::npos ? text : text.replace(at, line.size(), by);
}

TEST(SettingsFileErrors, NameTheFileTheKeyAndTheProblem) {
    const ErrorCase cases[] = {
        {"unreadable", "\x01", {}, ": cannot read"},
        {"binary", std::string("\x7F" "ELF\0\0\x01", 7), {}, "not a settings file (it holds binary data)"},
        {"text of another kind", "hello world\r\n", {}, "not a settings file (line 1 is neither"},
        {"port no number", replaced(valid(), "portCom=50123", "portCom=abc"), {}, "[Project] portCom: 'abc' is no number"},
        {"port too big", replaced(valid(), "portCom=50123", "portCom=70000"), {}, "[Project] portCom: 70000 is outside 1..65535"},
        {"no address mode", without(valid(), "Use KT-Net=0\r\n"), {}, "[IP Address] Use KT-Net: missing"},
        {"address no address", replaced(valid(), "=127.0.0.2", "=300.1.2.3"), {},
         "[IP Address] User Defined IP: '300.1.2.3' is no IPv4 address"},
        {"KT-Net without its byte", without(replaced(valid(), "Use KT-Net=0", "Use KT-Net=1"), "Up-Down IP-4=101\r\n"), {},
         "[IP Address] Up-Down IP-4: missing"},
        {"no family", without(valid(), "Demod-type3=2\r\n"), {}, "[Settings] Demod-type3: missing"},
        {"no selected set", without(valid(), "Ch2-memo=1\r\n"), {}, "[Settings] Ch2-memo: missing"},
        {"no section", replaced(valid(), "[Demodulator-4]", "[Demodulator-9]"), {4, {}, false}, "[Demodulator-4]: missing"},
        {"unreadable number", replaced(valid(), "21 Symbol Rate (kS/s)=27500", "21 Symbol Rate (kS/s)=fast"), {},
         "[Demodulator-2] 21 Symbol Rate (kS/s): 'fast' is no number"},
        {"missing number of the chosen set", without(valid(), "37 Input Frequency (MHz)=11773\r\n"), {3, 7, false},
         "[Demodulator-3] 37 Input Frequency (MHz): missing"},
    };
    // Each case runs the steps in order and stops at the first failure: load, then endpoint, then
    // programming keys. The message checked therefore comes from the step that failed first.
    for (const ErrorCase& c : cases) {
        TempFolder dir;
        const std::string path = dir.file("s.ini");
        // For the "\x01" case nothing is written, so the path does not exist and loading must
        // fail.
        if (c.content != "\x01") dir.write("s.ini", c.content);
        std::string error;
        const auto file = loadSettingsFile(path, &error);
        if (file && deviceEndpointFrom(*file, &error)) checkProgrammingKeys(*file, c.choice, &error);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // rfind(path, 0) == 0 means the error starts with the file's path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << c.what << ": " << error;
    }
}

// KT-Net is switched on with its Up-Down line kept, and portCom is removed. The address must come
// from the file and the port falls back to kDefaultCommandPort, with no error.
TEST(SettingsFileErrors, NoneForWhatTheWindowSavesAndTheKeysItLeavesOut) {
    TempFolder dir;
    dir.write("s.ini", without(replaced(valid(), "Use KT-Net=0", "Use KT-Net=1"), "portCom=50123\r\n"));
    std::string error;
    const auto file = loadSettingsFile(dir.file("s.ini"), &error);
    ASSERT_TRUE(file) << error;
    const auto endpoint = deviceEndpointFrom(*file, &error);
    ASSERT_TRUE(endpoint) << error;
    EXPECT_EQ(endpoint->address, "10.123.13.101");  // the file says so
    EXPECT_EQ(endpoint->port, kDefaultCommandPort);
    EXPECT_TRUE(checkProgrammingKeys(*file, {}, &error)) << error;
}

}  // namespace
}  // namespace vm::headless
