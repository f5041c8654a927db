// Programming two demodulators through the real window against the simulator on 127.0.0.2, then reading back what
// the device took.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

// Clears a field of up to `length` characters and types `text` followed by Enter.
std::string retype(DriveSession& drive, const std::string& name, const std::string& text, int length = 60) {
    std::string keys;
    for (int i = 0; i < length; ++i) keys += "\\b";
    return drive.send("key " + name + " " + keys + text + "\\r");
}

TEST(ProgrammingE2E, LoadProgramToDeviceThenReadBack) {
    SimSession session({"--slots", "qpsk,s2,qpsk,s2"});
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;
    const TempFolder& dir = session.dir;

    // A first read shows each slot in its family's panel: QPSK 1 and S2 2 are the ones programmed below.
    EXPECT_EQ(drive.send("click Button10"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    ASSERT_TRUE(drive.flag("Panel3", "visible"));
    ASSERT_TRUE(drive.flag("Panel26", "visible"));

    EXPECT_EQ(drive.send("click SpeedButton2"), "ok");
    EXPECT_EQ(drive.send("click SpeedButton33"), "ok");
    EXPECT_EQ(drive.text("Button10"), "Load program to Device");
    EXPECT_EQ(drive.text("Label5"), "Programming Mode");

    EXPECT_EQ(retype(drive, "ComboBox2", "11900"), "ok");
    EXPECT_EQ(drive.text("Label8"), "Satellite IF Frequency: 1300 MHz");
    EXPECT_EQ(retype(drive, "ComboBox3", "9000"), "ok");
    EXPECT_EQ(drive.text("ComboBox3"), "   9000  kS/s");
    // Edit1 has held the focus since start-up, with the cursor where the program's last text left it (at the
    // start); once another field has the focus, the driver clicks at the end of the name like a user.
    EXPECT_EQ(retype(drive, "Edit1", "Velmaren Alpha"), "ok");
    EXPECT_EQ(drive.text("Edit1"), "Velmaren Alpha");
    EXPECT_EQ(drive.send("choose ComboBox4 3"), "ok");  // 5/6

    EXPECT_EQ(retype(drive, "Edit6", "Velmaren Beta"), "ok");
    EXPECT_EQ(retype(drive, "ComboBox18", "9750"), "ok");
    EXPECT_EQ(retype(drive, "ComboBox25", "11500"), "ok");
    EXPECT_EQ(drive.send("click CheckBox16"), "ok");  // Auto Searching off: the symbol rate can be typed
    EXPECT_EQ(retype(drive, "ComboBox26", "30000"), "ok");
    EXPECT_EQ(drive.send("click RadioButton7"), "ok");  // Punct
    EXPECT_EQ(drive.text("Label41"), "Comment:");        // both IFs are within the band

    if (const char* keep = std::getenv("VELMAREN_SCREENSHOT_DIR")) {
        const std::string shot = dir.file("programming.png");
        EXPECT_EQ(drive.send("screenshot " + shot), "ok");
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "programming-mode.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    EXPECT_EQ(drive.send("click Button10"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Device programming process succesfully!");

    EXPECT_EQ(drive.send("click SpeedButton1"), "ok");
    EXPECT_EQ(drive.send("click SpeedButton34"), "ok");
    EXPECT_EQ(drive.text("Button10"), "Read from Device");
    EXPECT_EQ(drive.send("click Button10"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Comment:");

    EXPECT_EQ(drive.text("Edit1").rfind("Velmaren Alpha ", 0), 0u) << drive.text("Edit1");
    EXPECT_EQ(drive.text("ComboBox1"), "    10600 MHz");
    EXPECT_EQ(drive.text("ComboBox2"), "    11900 MHz");
    EXPECT_EQ(drive.text("ComboBox3"), "    9000  kS/s");
    EXPECT_EQ(drive.text("ComboBox4"), "      Man  5/6");
    EXPECT_EQ(drive.text("Label8"), "Satellite IF Frequency:  1300 MHz");

    EXPECT_EQ(drive.text("Edit6").rfind("Velmaren Beta ", 0), 0u) << drive.text("Edit6");
    EXPECT_EQ(drive.text("ComboBox18"), "    9750 MHz");
    EXPECT_EQ(drive.text("ComboBox25"), "    11500 MHz");
    EXPECT_EQ(drive.text("ComboBox26"), "    30000  kS/s");
    EXPECT_TRUE(drive.flag("RadioButton7", "checked"));
    EXPECT_FALSE(drive.flag("RadioButton6", "checked"));

    // The slots left read-only kept the simulator's own settings.
    EXPECT_EQ(drive.text("Edit3").rfind("Sim channel 3", 0), 0u) << drive.text("Edit3");
    EXPECT_EQ(drive.text("Edit8").rfind("Sim channel 4", 0), 0u) << drive.text("Edit8");
}

}  // namespace
}  // namespace vm::test
