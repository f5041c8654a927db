// The address controls, the File menu and the close prompt through the real window (velmaren-drive).
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

// Device-name table handed to the simulator; the read in the first test is expected to show its
// KT-3460 entry in Label38.
const char* kDeviceNames = "[Device Name]\r\nKT-3460=Settings Test Rack\r\n";

TEST(SettingsE2E, AddressFromTheSettingsFolderIsUsedByTheNextRequest) {
    SimSession session({"--type", "3460"}, kDeviceNames);
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;

    EXPECT_EQ(drive.text("Label37"), "IP Address:  127.0.0.2");
    EXPECT_FALSE(drive.flag("CheckBox1", "checked"));
    EXPECT_EQ(drive.text("CheckBox1"), "KT-Net");
    EXPECT_TRUE(drive.flag("Edit5", "visible"));
    // The up-down control holds the last octet of the shown address: 2 for 127.0.0.2.
    EXPECT_EQ(drive.number("UpDown1", "progress"), 2);
    // Button9 sends a request to the shown address, so the device name only arrives if the address
    // from the settings folder was really used.
    EXPECT_EQ(drive.send("click Button9"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label38"), "Settings Test Rack");
}

// With no settings file the program starts from its built-in address, and checking CheckBox1
// switches it to 192.168.1.101.
TEST(SettingsE2E, TypingEnterAndUpDownChangeTheAddressShown) {
    TempFolder dir;
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.text("Label37"), "IP Address:  10.123.13.101");
    EXPECT_EQ(drive.send("click CheckBox1"), "ok");
    EXPECT_EQ(drive.text("Label37"), "IP Address:  192.168.1.101");
    // Three backspaces remove "101" and "7" takes its place; the label keeps the old address until
    // Enter applies the edit.
    EXPECT_EQ(drive.send("key Edit5 \\b\\b\\b7"), "ok");
    EXPECT_EQ(drive.number("Edit5", "colour"), 65535);  // yellow while not applied
    EXPECT_EQ(drive.text("Label37"), "IP Address:  192.168.1.101");
    EXPECT_EQ(drive.send("key Edit5 \\r"), "ok");
    EXPECT_EQ(drive.text("Edit5"), "192.168.1.7");
    // Enter moves the up-down to the new last octet 7, so one step up gives 8 in both the label
    // and the box.
    EXPECT_EQ(drive.number("UpDown1", "progress"), 7);
    EXPECT_EQ(drive.send("updown UpDown1 up"), "ok");
    EXPECT_EQ(drive.text("Label37"), "IP Address:  192.168.1.8");
    EXPECT_EQ(drive.text("Edit5"), "192.168.1.8");
}

TEST(SettingsE2E, SaveAsThenLoadRoundTripsThroughTheDialogAnswers) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), freeUdpPort());
    DriveSession drive(dir.path());
    const std::string other = dir.file("Settings/other.ini");

    // The DVBS2 view is chosen before saving so the saved file records S2 for slot 1 as
    // Demod-type1=2.
    EXPECT_EQ(drive.send("menu DVBS2"), "ok");
    EXPECT_EQ(drive.send("answer " + other), "ok");
    EXPECT_EQ(drive.send("menu SaveSettingsas1"), "ok");
    ASSERT_TRUE(std::filesystem::exists(other));
    EXPECT_NE(dir.read("Settings/other.ini").find("Demod-type1=2"), std::string::npos);

    // Switching back to DVBS1 first proves that loading, not the current view, brings back the S2
    // panels.
    EXPECT_EQ(drive.send("menu DVBS1"), "ok");
    EXPECT_TRUE(drive.flag("Panel3", "visible"));
    EXPECT_EQ(drive.send("answer " + other), "ok");
    EXPECT_EQ(drive.send("menu LoadSettingsfrom1"), "ok");
    EXPECT_TRUE(drive.flag("DVBS2", "checked"));
    for (const char* s2 : {"Panel22", "Panel26", "Panel27", "Panel28"}) EXPECT_TRUE(drive.flag(s2, "visible")) << s2;
    EXPECT_EQ(drive.text("Label41").rfind("Project name: DVB-S/DVB-S2 Demodulator QUAD    Date of last saving: ", 0), 0u);
    EXPECT_EQ(drive.text("Label37"), "IP Address:  127.0.0.2");

    // A cancelled open dialog loads nothing and leaves the comment line empty.
    EXPECT_EQ(drive.send("answer cancel"), "ok");
    EXPECT_EQ(drive.send("menu LoadSettingsfrom1"), "ok");
    EXPECT_EQ(drive.text("Label41"), "");
}

TEST(SettingsE2E, ClosePromptSavesOnYesAndLeavesTheFileOnNo) {
    // Each answer gets a fresh folder and program, so the "yes" run cannot see a file written by
    // the "no" run.
    for (const char* answer : {"no", "yes"}) {
        TempFolder dir;
        writeLoopbackSettings(dir.path(), freeUdpPort());
        const std::string before = dir.read("Settings/TQ3460a.ini");
        DriveSession drive(dir.path());
        EXPECT_EQ(drive.send(std::string("answer ") + answer), "ok");
        // The reply to close is not checked, since the program may end while answering it.
        drive.send("close");
        EXPECT_TRUE(drive.finished(5000)) << answer;
        const std::string after = dir.read("Settings/TQ3460a.ini");
        if (std::string(answer) == "no") EXPECT_EQ(after, before);
        else EXPECT_NE(after.find("Name=DVB-S/DVB-S2 Demodulator QUAD"), std::string::npos);
    }
}

TEST(SettingsE2E, ExampleFileReadsWithItsDateInTheCLocale) {
    TempFolder dir;
    std::filesystem::create_directories(dir.file("Settings"));
    std::filesystem::copy_file(std::string(VELMAREN_SOURCE_DIR) + "/examples/TQ3460a.ini", dir.file("Settings/TQ3460a.ini"));
    // The C locale fixes the date format that the comment line is compared against.
    DriveSession drive(dir.path(), {}, {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"});
    EXPECT_EQ(drive.text("Label41"),
              "Project name: DVB-S/DVB-S2 Demodulator QUAD    Date of last saving: 2026-12-08   10:00:00 UTC");
    EXPECT_EQ(drive.send("menu Exit1"), "ok");  // nothing is sent: the example addresses 127.0.0.2
}

TEST(SettingsE2E, UnwritableSettingsFolderKeepsTheProgramOpen) {
    // Saving fails here, so neither closing with "yes" nor Save and Exit may end the program.
    TempFolder dir;  // no Settings folder: the default file cannot be written
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("answer yes"), "ok");
    drive.send("close");
    EXPECT_FALSE(drive.finished(800));
    EXPECT_EQ(drive.send("menu SaveSettingsandExit1"), "ok");
    EXPECT_FALSE(drive.finished(800));
    EXPECT_EQ(drive.text("Label37"), "IP Address:  10.123.13.101");
    // Exit ends without writing, which is why the Settings folder still does not exist afterwards.
    EXPECT_EQ(drive.send("menu Exit1"), "ok");
    EXPECT_TRUE(drive.finished(5000));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Settings")));
}

}  // namespace
}  // namespace vm::test
