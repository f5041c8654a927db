/*
 * Tests the settings write and the menu and close paths that call it. A new file must match the
 * golden file's sections and key order, a save then load must give back every value
 * changeEverything set, and an existing file keeps the lines and keys the write does not own. One
 * whole-file write must equal the key-by-key writes listed by settings.writes. The exit cases
 * check the close prompt, save and exit, plain exit and a failed save that keeps the program open;
 * the menu cases check the file dialogs and cancelling.
 */
#include "control/ChannelOps.h"
#include "settings/ProfileFile.h"
#include "control/SettingsControls.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// A program started in a folder that has (or lacks) its Settings folder.
struct Program {
    TempFolder dir;
    TestApp t{dir.path()};
    // Without the Settings folder, each write to the settings file fails, which the error cases
    // rely on.
    explicit Program(bool settingsFolder = true) {
        if (settingsFolder) std::filesystem::create_directories(dir.file("Settings"));
        t.app.start();
    }
    App& app() { return t.app; }
    std::string settingsText() const { return dir.read("Settings/TQ3460a.ini"); }
    // True once the program has asked the test environment to quit.
    bool quit() const { return t.env.quitCount > 0; }
};

// Reads a file from the source tree as raw bytes, so CR and LF reach the comparison unchanged.
std::string readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(VELMAREN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes every value the settings file keeps, away from its default.
void changeEverything(App& app) {
    app.model.userClick("CheckBox1");
    app.model.userUpDown("UpDown1", false);
    app.model["Edit5"].setText("10.0.0.9");  // typed, not applied: still what is saved
    app.model["Magyar1"].setChecked(true);
    app.model["English1"].setChecked(false);
    // Channels 2 and 4 move to S2, so the saved families alternate.
    app.view.showFamily(2, Family::S2);
    app.view.showFamily(4, Family::S2);
    app.panels.setMemoryIndex(1, Family::Qpsk, 3);
    app.panels.setMemoryIndex(2, Family::S2, 9);
    app.panels.setMemoryIndex(3, Family::Qpsk, 0);
    app.panels.setMemoryIndex(4, Family::S2, 7);
    // Each record gets values that differ by channel and memory, and a name with non-ASCII letters
    // that tests the Latin-1 conversion.
    for (int ch = 1; ch <= 4; ++ch)
        for (int m = 0; m < 10; ++m)
            app.state.channels.at(ch, m) = {"Ch" + std::to_string(ch * 10 + m) + " \xC3\xA9t\xC3\xA9", m % 5, 9000 + ch,
                                      11000 + m, 0, 20000 + ch * 100 + m, (ch + m) % 8, 0};
}

// Set VELMAREN_UPDATE_GOLDEN=1 to rewrite the golden file after a deliberate change of the format.
TEST(writeSettings, NewFileHasTheSectionAndKeyOrderOfTheGoldenFile) {
    const std::string golden = "tests/unit/settings/data/defaults-written.ini";
    Program p;
    ASSERT_TRUE(p.app().settings.write(p.app().files.settingsFile));
    // With the variable set, the golden file is overwritten before the comparison, so that run
    // passes by construction.
    if (std::getenv("VELMAREN_UPDATE_GOLDEN"))
        std::ofstream(std::string(VELMAREN_SOURCE_DIR) + "/" + golden, std::ios::binary) << p.settingsText();
    EXPECT_EQ(p.settingsText(), readSourceFile(golden));
}

TEST(writeSettings, SaveThenLoadGivesBackEveryValue) {
    Program p;
    changeEverything(p.app());
    const std::string file = p.dir.file("Settings/other.ini");
    ASSERT_TRUE(p.app().settings.write(file));
    EXPECT_EQ(p.t["Label41"].text(), p.app().files.settingsFile + " file not found !");  // saving leaves the comment

    Program q;
    q.app().settings.read(file);
    // The reloaded comment line shows the default project name and the moment of the save from the
    // test clock.
    EXPECT_EQ(q.t["Label41"].text(),
              "Project name: DVB-S/DVB-S2 Demodulator QUAD    Date of last saving: 08/12/2026   10:00:00");
    EXPECT_FALSE(q.t["CheckBox1"].checked());
    EXPECT_EQ(q.t["UpDown1"].position(), 9);  // the typed address's own last byte
    EXPECT_EQ(q.t["Edit5"].text(), "10.0.0.9");
    EXPECT_EQ(q.app().link.deviceAddress, "10.0.0.9");
    EXPECT_TRUE(q.t["Magyar1"].checked());
    EXPECT_FALSE(q.t["English1"].checked());
    EXPECT_EQ(q.app().state.families, (std::array<Family, 4>{Family::Qpsk, Family::S2, Family::Qpsk, Family::S2}));
    EXPECT_EQ(q.app().window.qpsk(1).freqBox->tag(), 3);
    EXPECT_EQ(q.app().window.s2(2).freqBox->tag(), 9);
    EXPECT_EQ(q.app().window.qpsk(3).freqBox->tag(), 0);
    EXPECT_EQ(q.app().window.s2(4).freqBox->tag(), 7);
    for (int ch = 1; ch <= 4; ++ch)
        for (int m = 0; m < 10; ++m) {
            const ChannelMemory& a = p.app().state.channels.at(ch, m);
            const ChannelMemory& b = q.app().state.channels.at(ch, m);
            EXPECT_EQ(b.ChannelName, a.ChannelName);
            EXPECT_EQ(b.LnbSelector, a.LnbSelector);
            EXPECT_EQ(b.UserLnbFrequency, a.UserLnbFrequency);
            EXPECT_EQ(b.InputFrequency, a.InputFrequency);
            EXPECT_EQ(b.SymbolRate, a.SymbolRate);
            EXPECT_EQ(b.FecSelector, a.FecSelector);
        }
    EXPECT_EQ(readProfileString(file, "Demodulator-1", "10 Name of Channel-0", ""), "Ch10 \xE9t\xE9");  // Latin-1
}

TEST(writeSettings, DateComesBackInTwoLocalesWithShortYearAndZone) {
    const struct {
        LocaleFormats formats;
        const char* stored;
        const char* shown;
    } cases[] = {
        {{"M/d/yy", "h:mm:ss AP t", ".", ","}, "12/8/26 10:00:00 AM UTC", "12/8/26   10:00:00 AM UTC"},
        {{"dd.MM.yy", "HH:mm:ss t", ",", "."}, "08.12.26 10:00:00 UTC", "08.12.26   10:00:00 UTC"},
    };
    for (const auto& c : cases) {
        Program p;
        // The locale set before the write decides the stored date form: a short year, and an AM/PM
        // marker and zone where the pattern has them.
        p.t.env.locale.set(c.formats);
        ASSERT_TRUE(p.app().settings.write(p.app().files.settingsFile));
        EXPECT_EQ(readProfileString(p.app().files.settingsFile, "Project", "Date", ""), c.stored);
        p.app().settings.read(p.app().files.settingsFile);
        // The shown line puts three blanks between the date and the time.
        EXPECT_EQ(p.t["Label41"].text(),
                  std::string("Project name: DVB-S/DVB-S2 Demodulator QUAD    Date of last saving: ") + c.shown);
    }
}

TEST(writeSettings, KeepsUnrelatedLinesAndKeysNeverWritten) {
    Program p;
    const std::string before =
        "; site notes\r\n[Device Name]\r\nKT-3460=Rack one\r\n\r\n[Project]\r\nportCom=0xDE5A\r\nDate=old\r\n"
        "[Mine]\r\nanything=1\r\n";
    p.dir.write("Settings/TQ3460a.ini", before);
    ASSERT_TRUE(p.app().settings.write(p.app().files.settingsFile));
    const std::string after = p.settingsText();
    // Everything before Date= stays byte for byte, so Date is rewritten in place and portCom is
    // left alone.
    EXPECT_EQ(after.substr(0, after.find("Date=")), "; site notes\r\n[Device Name]\r\nKT-3460=Rack one\r\n\r\n"
                                                    "[Project]\r\nportCom=0xDE5A\r\n");
    const std::size_t mine = after.find("[Mine]");
    // [Mine] keeps its line, and a blank line separates it from the section written after it.
    EXPECT_EQ(after.substr(mine, after.find('[', mine + 1) - mine), "[Mine]\r\nanything=1\r\n\r\n");
    // Every LF, old or new, must follow a CR, since new lines copy the file's CRLF break.
    for (std::size_t i = after.find('\n'); i != std::string::npos; i = after.find('\n', i + 1))
        EXPECT_EQ(after[i - 1], '\r') << "line break of the file kept for new lines";
    // portCom is never written, so its hex text stays.
    EXPECT_EQ(readProfileString(p.app().files.settingsFile, "project", "PORTCOM", ""), "0xDE5A");
}

TEST(writeSettings, ReplacesTheFileOnceWithTheKeyByKeyResult) {
    Program p;
    changeEverything(p.app());
    const std::string start = "[Demodulator-3]\n35 FEC Selector=9\n[Project]\nName=x\n";
    p.dir.write("Settings/batch.ini", start);
    p.dir.write("Settings/single.ini", start);
    ASSERT_TRUE(p.app().settings.write(p.dir.file("Settings/batch.ini")));
    // Key by key, each write starting from the file text the previous one left.
    std::string single = start;
    // Each listed write is applied to the text the previous one left, as separate single-key
    // writes would find the file.
    for (const ProfileWrite& w : p.app().settings.writes(p.t.env.clock.now())) {
        ProfileFile f(single);
        f.writeString(w.section, w.key, w.value);
        single = f.content();
    }
    // The one write of the batch file must give exactly that text.
    EXPECT_EQ(p.dir.read("Settings/batch.ini"), single);
}

TEST(writeSettings, UnwritableFileShowsTheErrorBox) {
    Program p(false);
    EXPECT_FALSE(p.app().settings.write(p.app().files.settingsFile));
    // One error box names the file, and the missing folder is not created.
    EXPECT_EQ(p.t.env.dialogs.errors, std::vector<std::string>{"Unable to write to " + p.app().files.settingsFile});
    EXPECT_FALSE(std::filesystem::exists(p.dir.file("Settings")));
}

TEST(SettingsExitPaths, FailedSaveKeepsTheProgramOpenWithItsState) {
    Program p(false);
    // Answering yes to the close prompt makes it try a save.
    p.t.env.dialogs.yesNoAnswers = {true};
    p.app().model.userClose("FormQ");
    ASSERT_TRUE(p.app().model.userClick("SaveSettingsandExit1"));
    // Two errors, one from each failed save: the close prompt's and Save Settings and Exit's.
    EXPECT_EQ(p.t.env.dialogs.errors.size(), 2u);
    EXPECT_FALSE(p.quit());
    // After the failed saves the programming buffer is still held at 6400 bytes, and the address
    // is unchanged.
    EXPECT_FALSE(p.app().programming.bufferReleased());
    EXPECT_EQ(p.app().programming.buffer().size(), 6400u);
    EXPECT_EQ(p.app().link.deviceAddress, "10.123.13.101");
}

TEST(SettingsExitPaths, ClosePromptAsksAtTheWindowCornerAndSavesOnYesOnly) {
    for (bool yes : {false, true}) {
        Program p;
        p.dir.write("Settings/TQ3460a.ini", "[Project]\nHelp=1\n");
        p.t["FormQ"].setLeft(100);
        p.t["FormQ"].setTop(50);
        p.t.env.dialogs.yesNoAnswers = {yes};
        p.app().model.userClose("FormQ");
        ASSERT_EQ(p.t.env.dialogs.asked.size(), 1u);
        const auto& asked = p.t.env.dialogs.asked[0];
        EXPECT_EQ(asked.text, "Do you want to save the settings ?");
        // With the window at left 100 and top 50, the prompt is placed at x 640 and y 110.
        EXPECT_EQ(asked.x, 640);
        EXPECT_EQ(asked.y, 110);
        // Either answer quits and releases the programming buffer; only yes writes, adding Name to
        // the file, while no leaves it byte for byte.
        EXPECT_TRUE(p.quit());
        EXPECT_TRUE(p.app().programming.bufferReleased());
        EXPECT_TRUE(p.app().programming.buffer().empty());
        if (yes) EXPECT_NE(p.settingsText().find("Name=DVB-S/DVB-S2 Demodulator QUAD"), std::string::npos);
        else EXPECT_EQ(p.settingsText(), "[Project]\nHelp=1\n");
    }
}

TEST(SettingsExitPaths, SaveAndExitWritesWithoutAskingAndExitNeitherAsksNorWrites) {
    Program saveExit;
    // Save and exit writes the settings file without a prompt.
    ASSERT_TRUE(saveExit.app().model.userClick("SaveSettingsandExit1"));
    EXPECT_TRUE(saveExit.quit());
    EXPECT_TRUE(saveExit.t.env.dialogs.asked.empty());
    EXPECT_FALSE(saveExit.settingsText().empty());

    Program exit;
    // Exit quits and releases the buffer without a prompt and without creating the settings file.
    ASSERT_TRUE(exit.app().model.userClick("Exit1"));
    EXPECT_TRUE(exit.quit());
    EXPECT_TRUE(exit.app().programming.bufferReleased());
    EXPECT_TRUE(exit.t.env.dialogs.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(exit.dir.file("Settings/TQ3460a.ini")));
}

TEST(SettingsMenu, DialogsAskWithExtensionFilterTitleAndFolder) {
    Program p;
    const std::string file = p.dir.file("Settings/saved.ini");
    // Both dialogs get the same file, so the load reads what the save wrote; the box is clicked
    // between them, so the load must restore it.
    p.t.env.dialogs.fileAnswers = {file, file};
    p.app().model.userClick("CheckBox1");
    ASSERT_TRUE(p.app().model.userClick("SaveSettingsas1"));
    p.app().model.userClick("CheckBox1");
    ASSERT_TRUE(p.app().model.userClick("LoadSettingsfrom1"));
    EXPECT_FALSE(p.t["CheckBox1"].checked());  // as saved
    EXPECT_EQ(p.t["Label41"].text().substr(0, 14), "Project name: ");

    const auto& asked = p.t.env.dialogs.asked;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, "save");
    EXPECT_EQ(asked[0].request.title, "Save Settings as ...");
    EXPECT_EQ(asked[1].kind, "open");
    EXPECT_EQ(asked[1].request.title, "Load Settings from ...");
    // Both requests share the extension, the filter and the Settings folder to start in.
    for (const auto& a : asked) {
        EXPECT_EQ(a.request.defaultExtension, "ini");
        EXPECT_EQ(a.request.filter, "Settings files (*.ini)|*.ini|All files (*.*)|*.*");
        EXPECT_EQ(a.request.initialFolder, p.dir.file("Settings"));
    }
    // Neither a save elsewhere nor a load changes which file the exit paths write.
    EXPECT_EQ(p.app().files.settingsFile, p.dir.file("Settings/TQ3460a.ini"));
}

TEST(SettingsMenu, CancelClearsTheCommentLine) {
    for (const char* item : {"LoadSettingsfrom1", "SaveSettingsas1"}) {
        Program p;
        // No file answer is queued, so each dialog is cancelled: the comment line is cleared, and
        // no error or quit follows.
        p.app().model.userClick(item);
        EXPECT_EQ(p.t["Label41"].text(), "") << item;
        EXPECT_TRUE(p.t.env.dialogs.errors.empty());
        EXPECT_FALSE(p.quit());
    }
}

}  // namespace
}  // namespace vm
