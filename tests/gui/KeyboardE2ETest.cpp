// Typing into every editable box of the eight panels, leaving a box, and the exits, through the real
// window (velmaren-drive): keys go to the focused widget, and every dump checks widget against model.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace vm::test {
namespace {

const int kYellow = 61680, kField = 14213344, kPaleYellow = 13693168, kWarning = 4227312;
const std::string kClear(16, '\b');

struct PanelBoxes {
    const char* view;         // View menu item
    const char* programming;  // the panel's "Programming" button
    const char* autoSearch;   // S2: "Auto Searching", which disables the symbol rate box
    const char* lnb;
    const char* frequency;
    const char* symbolRate;
    const char* ifLabel;  // QPSK: the label that shows the IF frequency
};

const PanelBoxes kPanels[] = {
    {"DVBS1", "SpeedButton2", nullptr, "ComboBox1", "ComboBox2", "ComboBox3", "Label8"},
    {"DVBS1", "SpeedButton5", nullptr, "ComboBox5", "ComboBox6", "ComboBox7", "Label16"},
    {"DVBS1", "SpeedButton8", nullptr, "ComboBox9", "ComboBox10", "ComboBox11", "Label24"},
    {"DVBS1", "SpeedButton11", nullptr, "ComboBox13", "ComboBox14", "ComboBox15", "Label32"},
    {"DVBS2", "SpeedButton29", "CheckBox15", "ComboBox17", "ComboBox21", "ComboBox22", nullptr},
    {"DVBS2", "SpeedButton33", "CheckBox16", "ComboBox18", "ComboBox25", "ComboBox26", nullptr},
    {"DVBS2", "SpeedButton38", "CheckBox17", "ComboBox19", "ComboBox29", "ComboBox30", nullptr},
    {"DVBS2", "SpeedButton44", "CheckBox18", "ComboBox20", "ComboBox33", "ComboBox34", nullptr},
};

// Types `typed` into a cleared box: yellow and the typed text until Enter, then the applied form.
void typeAndApply(DriveSession& drive, const std::string& box, const std::string& typed, const std::string& shown,
                  int colour) {
    SCOPED_TRACE(box);
    EXPECT_EQ(drive.send("key " + box + " " + kClear + typed), "ok");
    const std::string editing = drive.send("dump " + box);
    EXPECT_EQ(DriveSession::field(editing, "text"), typed) << editing;
    EXPECT_EQ(DriveSession::field(editing, "colour"), std::to_string(kYellow)) << editing;
    EXPECT_EQ(drive.send("key " + box + " \\r"), "ok");
    const std::string applied = drive.send("dump " + box);
    EXPECT_EQ(DriveSession::field(applied, "text"), shown) << applied;
    EXPECT_EQ(DriveSession::field(applied, "colour"), std::to_string(colour)) << applied;
}

TEST(KeyboardE2E, EnterAppliesWhatWasTypedInEveryEditableBoxOfEveryPanel) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), freeUdpPort());
    DriveSession drive(dir.path());
    for (const PanelBoxes& p : kPanels) {
        SCOPED_TRACE(p.programming);
        ASSERT_EQ(drive.send(std::string("menu ") + p.view), "ok");
        ASSERT_EQ(drive.send(std::string("click ") + p.programming), "ok");
        if (p.autoSearch) {
            ASSERT_EQ(drive.send(std::string("click ") + p.autoSearch), "ok");
        }
        const bool qpsk = p.ifLabel != nullptr;
        typeAndApply(drive, p.frequency, "11747", " 11747 MHz", qpsk ? kPaleYellow : kField);
        if (qpsk) {
            EXPECT_EQ(drive.text(p.ifLabel), "Satellite IF Frequency: 1147 MHz");
        }
        typeAndApply(drive, p.lnb, "9750", " 9750 MHz", kField);
        if (qpsk) {
            EXPECT_EQ(drive.text(p.ifLabel), "Satellite IF Frequency: 1997 MHz");
        }
        typeAndApply(drive, p.symbolRate, "1", "   2000  kS/s", kField);
        typeAndApply(drive, p.lnb, "40001", " 10000 MHz", kField);
        // 950 MHz below a 10000 MHz LNB: both boxes warn.
        typeAndApply(drive, p.frequency, "12.5 GHz", " 950 MHz", kWarning);
        EXPECT_EQ(drive.number(p.lnb, "colour"), kWarning);
        EXPECT_EQ(drive.text("Label41"), "Please change the Channel Frequency or LNB Frequency !");
    }
    EXPECT_EQ(drive.send("dump all").rfind("[", 0), 0u);
}

TEST(KeyboardE2E, LeavingABoxKeepsWhatEnterAppliedInsteadOfPickingAMatchingItem) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), freeUdpPort());
    DriveSession drive(dir.path());
    ASSERT_EQ(drive.send("click SpeedButton2"), "ok");
    const int listed = drive.number("ComboBox1", "itemIndex");
    EXPECT_EQ(drive.send("key ComboBox1 " + kClear + " 10"), "ok");  // no completion to " 10000 MHz"
    EXPECT_EQ(drive.text("ComboBox1"), " 10");
    typeAndApply(drive, "ComboBox1", "10750", " 10750 MHz", kField);  // the text of a list item
    EXPECT_EQ(drive.send("click Edit1"), "ok");                        // the focus leaves the box
    EXPECT_EQ(drive.send("key Edit1 x"), "ok");
    EXPECT_EQ(drive.number("ComboBox1", "itemIndex"), listed);
    EXPECT_EQ(drive.text("ComboBox1"), " 10750 MHz");

    EXPECT_EQ(drive.send("answer " + dir.file("Settings/saved.ini")), "ok");
    EXPECT_EQ(drive.send("menu SaveSettingsas1"), "ok");
    const std::string saved = dir.read("Settings/saved.ini");
    EXPECT_NE(saved.find("11 LNB Frequency Selector=4\n"), std::string::npos);
    EXPECT_NE(saved.find("11 User Defined LNB Freq=10750\n"), std::string::npos);

    // A choice from the list still picks the item.
    EXPECT_EQ(drive.send("choose ComboBox1 0"), "ok");
    EXPECT_EQ(drive.send("answer " + dir.file("Settings/saved.ini")), "ok");
    EXPECT_EQ(drive.send("menu SaveSettingsas1"), "ok");
    EXPECT_NE(dir.read("Settings/saved.ini").find("11 LNB Frequency Selector=0\n"), std::string::npos);
}

TEST(KeyboardE2E, ExitEndsWithoutAskingAndLeavesTheFileAlone) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), freeUdpPort());
    const std::string before = dir.read("Settings/TQ3460a.ini");
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("answer yes"), "ok");  // would be taken by a close prompt
    EXPECT_EQ(drive.send("menu Exit1"), "ok");
    EXPECT_TRUE(drive.finished(5000));
    EXPECT_EQ(dir.read("Settings/TQ3460a.ini"), before);
}

TEST(KeyboardE2E, SaveSettingsAndExitWritesWithoutAQuestion) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), freeUdpPort());
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("menu SaveSettingsandExit1"), "ok");  // a question would make this an error line
    EXPECT_TRUE(drive.finished(5000));
    EXPECT_NE(dir.read("Settings/TQ3460a.ini").find("Name=DVB-S/DVB-S2 Demodulator QUAD"), std::string::npos);
}

TEST(KeyboardE2E, AnUnexpectedQuestionIsAnErrorAndDialogsCanBeRead) {
    TempFolder dir;  // no Settings folder: saving fails
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("dump dialogs"), "{\"count\":0}");
    EXPECT_EQ(drive.send("answer yes"), "ok");
    EXPECT_EQ(drive.send("close"), "ok");
    const std::string error = drive.send("dump dialogs");
    EXPECT_EQ(DriveSession::field(error, "kind"), "error");
    EXPECT_EQ(DriveSession::field(error, "text"), "Unable to write to " + dir.file("Settings/TQ3460a.ini"));
    EXPECT_EQ(DriveSession::field(error, "count"), "2");

    EXPECT_EQ(drive.send("close"), "error: unanswered question: Do you want to save the settings ?");
    EXPECT_TRUE(drive.finished(5000));  // the question got No: the program ends without saving
}

}  // namespace
}  // namespace vm::test
