/*
 * Tests how reading a sectioned settings file fills the program: the device address and its
 * controls, the ports, the language marks, each channel's demodulator family and memory index, the
 * stored channel records and the comment line Label41. Program writes the file into Settings
 * before start, so start itself reads it; other cases call settings.read on a given path after
 * start. Cases cover a missing file, out-of-range and malformed numbers, cut and converted names,
 * the dates that decide the comment line, random garbage and the example file.
 */
#include "control/ChannelOps.h"
#include "settings/ProfileFile.h"
#include "control/SettingsControls.h"
#include "support/TestApp.h"
#include "control/Address.h"

#include <gtest/gtest.h>

#include <random>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// A program started in its own folder, with Settings/TQ3460a.ini holding `content` (none when empty).
struct Program {
    TempFolder dir;
    TestApp t{dir.path()};
    explicit Program(const std::string& content = "") {
        if (!content.empty()) dir.write("Settings/TQ3460a.ini", content);
        t.app.start();
    }
    App& app() { return t.app; }
    // Gives the stored record of channel ch (1 to 4) at memory index m (0 to 9), the ranges the
    // loops in this file use.
    ChannelMemory& record(int ch, int m) { return t.app.state.channels.at(ch, m); }
};

// Checks the default values of all 40 records.
void expectDefaultRecords(App& app) {
    for (int ch = 1; ch <= 4; ++ch)
        for (int m = 0; m < 10; ++m) {
            const ChannelMemory& r = app.state.channels.at(ch, m);
            EXPECT_EQ(r.ChannelName, "Write your channel identifier here!");
            EXPECT_EQ(r.LnbSelector, 2);
            EXPECT_EQ(r.UserLnbFrequency, 10800);
            EXPECT_EQ(r.InputFrequency, 12000);
            EXPECT_EQ(r.SymbolRate, 27500);
        }
}

TEST(readSettings, MissingFileGivesEveryDefaultAndTheFileLine) {
    Program p;
    // Change what a read sets, then read a file that is not there.
    p.app().model.userClick("CheckBox1");
    p.t["UpDown1"].setPosition(7);
    p.t["Edit5"].setText("1.2.3.4");
    p.t["Magyar1"].setChecked(true);
    p.t["English1"].setChecked(false);
    p.app().model.userClick("DVBS2");
    p.app().panels.setMemoryIndex(2, Family::S2, 5);
    p.app().link.commandPort = 1;
    // In aggregate order, 4 lands in SymbolRate and 5 in FecSelector.
    p.record(3, 4) = {"x", 0, 1, 2, 3, 4, 5, 6};

    const std::string missing = p.dir.file("nowhere.ini");
    p.app().settings.read(missing);

    EXPECT_EQ(p.t["Label41"].text(), missing + " file not found !");
    EXPECT_TRUE(p.t["CheckBox1"].checked());
    EXPECT_EQ(p.t["CheckBox1"].text(), "Use KT-Net (10.123.13.x)");
    EXPECT_FALSE(p.t["Edit5"].visible());
    EXPECT_EQ(p.t["Edit5"].text(), "192.168.1.101");
    // With the KT-Net box checked, the up-down's 101 becomes the last byte of the device address,
    // after the KT-Net prefix.
    EXPECT_EQ(p.t["UpDown1"].position(), 101);
    EXPECT_EQ(p.app().link.deviceAddress, "10.123.13.101");
    EXPECT_EQ(p.t["Label37"].text(), "IP Address:  10.123.13.101");
    EXPECT_TRUE(p.t["English1"].checked());
    EXPECT_FALSE(p.t["Magyar1"].checked());
    EXPECT_TRUE(p.t["DVBS1"].checked());
    EXPECT_FALSE(p.t["DVBS2"].checked());
    EXPECT_EQ(p.app().link.commandPort, 56922);
    EXPECT_EQ(p.app().settings.streamPort, 59922);
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_EQ(p.app().state.families[ch - 1], Family::Qpsk);
        EXPECT_TRUE(p.app().window.qpsk(ch).panel->visible());
        // The frequency box's tag holds the panel's memory index: every QPSK panel goes back to 1,
        // while an index set on an S2 panel stays.
        EXPECT_EQ(p.app().window.qpsk(ch).freqBox->tag(), 1) << ch;
    }
    EXPECT_EQ(p.app().window.s2(2).freqBox->tag(), 5);  // the other family keeps its tag
    // Record (3,4) is among these, so every field but the FEC selector has been reset.
    expectDefaultRecords(p.app());
    EXPECT_EQ(p.record(3, 4).FecSelector, 5);  // a missing FEC key keeps the record's value
}

TEST(readSettings, UserDefinedAddressIsNormalisedAndMovesTheUpDown) {
    // The stored address loses its leading zeros, and the up-down takes that address's last byte,
    // 50, not the stored 77.
    Program p("[IP Address]\nUse KT-Net=0\nUser Defined IP=192.168.001.050\nUp-Down IP-4=77\n");
    EXPECT_FALSE(p.t["CheckBox1"].checked());
    EXPECT_EQ(p.t["CheckBox1"].text(), "KT-Net");  // the box's click handler ran
    EXPECT_EQ(p.t["CheckBox1"].width(), 61);
    EXPECT_TRUE(p.t["Edit5"].visible());
    EXPECT_EQ(p.t["Edit5"].colour(), colours::kField);
    EXPECT_EQ(p.t["Edit5"].text(), "192.168.1.50");
    EXPECT_EQ(p.t["UpDown1"].position(), 50);
    EXPECT_EQ(p.app().link.deviceAddress, "192.168.1.50");
    EXPECT_EQ(p.t["Label37"].text(), "IP Address:  192.168.1.50");
}

TEST(readSettings, FamiliesPerChannelAndOnlyChannelOneMovesTheViewMarks) {
    // Demod-type 1 gives QPSK and 2 gives S2; the 7 for channel 3 gives S2 here and the missing
    // key for channel 4 gives QPSK, and only channel 1 sets the view marks.
    Program p("[Settings]\nDemod-type1=1\nDemod-type2=2\nDemod-type3=7\nCh1-memo=4\nCh2-memo=6\nCh3-memo=12\n");
    EXPECT_TRUE(p.t["DVBS1"].checked());
    EXPECT_FALSE(p.t["DVBS2"].checked());
    const int expected[] = {1, 2, 2, 1};
    for (int ch = 1; ch <= 4; ++ch) {
        const bool qpsk = expected[ch - 1] == 1;
        EXPECT_EQ(demodType(p.app().state.families[ch - 1]), expected[ch - 1]);
        EXPECT_EQ(p.app().window.qpsk(ch).panel->visible(), qpsk);
        EXPECT_EQ(p.app().window.qpsk(ch).panel->enabled(), qpsk);
        EXPECT_EQ(p.app().window.s2(ch).panel->visible(), !qpsk);
        EXPECT_EQ(p.app().window.s2(ch).panel->enabled(), !qpsk);
    }
    EXPECT_EQ(p.app().window.qpsk(1).freqBox->tag(), 4);
    EXPECT_EQ(p.app().window.s2(2).freqBox->tag(), 6);
    EXPECT_EQ(p.app().window.s2(3).freqBox->tag(), 1);  // 12 is out of range
    EXPECT_EQ(p.app().window.qpsk(4).freqBox->tag(), 1);

    // With channel 1 on S2 the marks flip, while channel 2, which has no key, stays on QPSK.
    Program s2First("[Settings]\nDemod-type1=2\n");
    EXPECT_FALSE(s2First.t["DVBS1"].checked());
    EXPECT_TRUE(s2First.t["DVBS2"].checked());
    EXPECT_TRUE(s2First.app().window.qpsk(2).panel->visible());
}

TEST(readSettings, S2SymbolRateBoxFollowsAutoSearching) {
    TempFolder dir;
    dir.write("Settings/TQ3460a.ini", "[Settings]\nDemod-type1=2\nDemod-type2=2\n");
    TestApp t(dir.path());
    // The boxes are set before start, against what auto-search asks, so the read must derive each
    // symbol box from its auto-search box: checked disables it.
    t.app.window.s2(1).autoSearch->setChecked(true);
    t.app.window.s2(1).symbolBox->setEnabled(true);
    t.app.window.s2(2).autoSearch->setChecked(false);
    t.app.window.s2(2).symbolBox->setEnabled(false);
    t.app.start();
    EXPECT_FALSE(t.app.window.s2(1).symbolBox->enabled());
    EXPECT_TRUE(t.app.window.s2(2).symbolBox->enabled());
}

TEST(readSettings, OutOfRangeAndMalformedNumbersTakeTheirRules) {
    const struct {
        const char* file;
        int upDown, commandPort, streamPort;
    } cases[] = {
        {"[IP Address]\nUp-Down IP-4=300\n", 101, 56922, 59922},
        {"[IP Address]\nUp-Down IP-4=-1\n[Project]\nportCom=0xDE5A\n", 101, 0xDE5A, 59922},
        {"[IP Address]\nUp-Down IP-4=255\n[Project]\nportCom=65541\nportTS=-1\n", 255, 5, 65535},
        {"[IP Address]\nUp-Down IP-4=0\n[Project]\nportCom=abc\nportTS=0x\n", 0, 56922, 59922},
    };
    // Up-down positions 0 and 255 are kept while 300 and -1 fall back to 101; ports fit the low 16
    // bits, so 65541 gives 5 and -1 gives 65535, and unreadable ports keep 56922 and 59922.
    for (const auto& c : cases) {
        Program p(c.file);
        EXPECT_EQ(p.t["UpDown1"].position(), c.upDown) << c.file;
        EXPECT_EQ(p.app().link.commandPort, c.commandPort) << c.file;
        EXPECT_EQ(p.app().settings.streamPort, c.streamPort) << c.file;
        // In each case the address ends in the up-down's position after the KT-Net prefix.
        EXPECT_EQ(p.app().link.deviceAddress, "10.123.13." + std::to_string(c.upDown));
    }
}

TEST(readSettings, RecordsWithNamesCutConvertedAndDefaulted) {
    const std::string longName(250, 'N');
    // Keys in [Demodulator-2] begin with the channel digit and the memory digit, so "27 ..." fills
    // record (2,7) and "20 ..." fills record (2,0).
    Program p("[Demodulator-2]\n"
              "27 Name of Channel-7=" + longName + "\n"
              "27 LNB Frequency Selector=4\n"
              "27 User Defined LNB Freq=9750\n"
              "27 Input Frequency (MHz)=11778\n"
              "27 Symbol Rate (kS/s)=0x6B6C\n"
              "27 FEC Selector=3\n"
              "20 Name of Channel-0=Cs\xE9v\xE9 TV\n"
              "21 Name of Channel-1=\n"
              "21 Symbol Rate (kS/s)=fast\n");
    // The 250-character name is cut to 200.
    EXPECT_EQ(p.record(2, 7).ChannelName, std::string(200, 'N'));
    EXPECT_EQ(p.record(2, 7).LnbSelector, 4);
    EXPECT_EQ(p.record(2, 7).UserLnbFrequency, 9750);
    EXPECT_EQ(p.record(2, 7).InputFrequency, 11778);
    EXPECT_EQ(p.record(2, 7).SymbolRate, 0x6B6C);
    EXPECT_EQ(p.record(2, 7).FecSelector, 3);
    // The Latin-1 bytes in the file become UTF-8 in the record.
    EXPECT_EQ(p.record(2, 0).ChannelName, "Cs\xC3\xA9v\xC3\xA9 TV");
    // An empty name and an unreadable symbol rate both take their defaults.
    EXPECT_EQ(p.record(2, 1).ChannelName, "Write your channel identifier here!");
    EXPECT_EQ(p.record(2, 1).SymbolRate, 27500);
    // Keys for channel 2 leave channel 1's records untouched.
    EXPECT_EQ(p.record(1, 7).ChannelName, "Write your channel identifier here!");
}

TEST(readSettings, DateDecidesBetweenProjectLineAndFileLine) {
    Program saved("[Project]\nDate=08/12/2026 14:05:09\nName=Rack \xE9s\n");
    // The comment line shows the name, then the date with three blanks between its date and time
    // parts.
    EXPECT_EQ(saved.t["Label41"].text(), "Project name: Rack \xC3\xA9s    Date of last saving: 08/12/2026   14:05:09");

    Program noName("[Project]\nDate=08/12/2026 14:05:09\n");
    EXPECT_EQ(noName.t["Label41"].text(), "Project name: Unknown    Date of last saving: 08/12/2026   14:05:09");

    // Unparsable (another locale's form) or the zero moment: the file line, although the rest applies.
    for (const char* date : {"12/8/26 2:05:09 PM CET", "30/12/1899 00:00:00", ""}) {
        // Each of these dates gives the file-not-found line, yet Help=1 still sets the Magyar
        // mark.
        Program p(std::string("[Project]\nDate=") + date + "\nName=Rack\nHelp=1\n");
        EXPECT_EQ(p.t["Label41"].text(), p.app().files.settingsFile + " file not found !") << date;
        EXPECT_TRUE(p.t["Magyar1"].checked());
    }
}

// Files built from pieces of real lines and random bytes: every read ends with a usable address.
TEST(readSettings, GarbageFilesNeverBreakTheProgram) {
    const char* pieces[] = {"[Project]", "[IP Address]", "[Settings]", "[Demodulator-1]", "Date=", "Use KT-Net=",
                            "User Defined IP=", "Demod-type1=", "Ch1-memo=", "10 Name of Channel-0=", "=", "[", "]",
                            "\r\n", "\n", "0x", "-", "99999999999", "\xFF\xFE", "\xEF\xBB\xBF", "/", ":", " "};
    // The fixed seed makes every run build the same 100 files.
    std::mt19937 random(20261208);
    Program p;
    for (int round = 0; round < 100; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 60); n > 0; --n) {
            if (random() % 4 == 0) text += static_cast<char>(random() % 256);
            else text += pieces[random() % std::size(pieces)];
        }
        p.dir.write("garbage.ini", text);
        p.app().settings.read(p.dir.file("garbage.ini"));
        // Whatever the file held, the address must split into a prefix and a last byte that
        // rebuild it exactly.
        const ParsedAddress a = parseAddressText(p.app().link.deviceAddress);
        EXPECT_EQ(a.prefix + std::to_string(a.lastByte), p.app().link.deviceAddress) << text;
    }
    // After all the rounds the state must still be writable.
    EXPECT_TRUE(p.app().settings.write(p.dir.file("rewritten.ini")));
}

TEST(readSettings, ExampleFileNamesTheDevicesAndPointsAtLoopback) {
    Program p;
    const std::string example = std::string(VELMAREN_SOURCE_DIR) + "/examples/TQ3460a.ini";
    p.app().settings.read(example);
    EXPECT_EQ(p.app().link.deviceAddress, "127.0.0.2");
    EXPECT_FALSE(p.t["CheckBox1"].checked());
    EXPECT_EQ(p.app().link.commandPort, 56922);
    // Each of these device keys must be present, and not empty, in the example's [Device Name]
    // section.
    for (int code : {3460, 3461, 3519, 3520, 3560, 3561}) {
        const std::string name = readProfileString(example, "Device Name", "KT-" + std::to_string(code), "");
        EXPECT_FALSE(name.empty()) << code;
    }
}

}  // namespace
}  // namespace vm
