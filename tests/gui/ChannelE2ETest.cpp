// The channel boxes' drop-down lists and choices through the real window.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

TEST(ChannelE2E, DropDownListsAndChoicesInProgrammingMode) {
    TempFolder dir;
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("click SpeedButton5"), "ok");  // channel 2 into programming mode
    EXPECT_EQ(drive.send("dropdown ComboBox6"), "ok");
    const std::string box = drive.send("dump ComboBox6");
    EXPECT_NE(box.find("\"items\":[\" 12000 MHz\""), std::string::npos) << box;
    const int s2Record = drive.number("ComboBox25", "tag");
    EXPECT_EQ(drive.send("choose ComboBox6 7"), "ok");
    EXPECT_EQ(drive.text("Memo2").rfind(" Selected Memory:  M7", 0), 0u);
    EXPECT_EQ(drive.number("ComboBox6", "tag"), 7);
    EXPECT_EQ(drive.number("ComboBox25", "tag"), s2Record);  // the S2 panel keeps its own record

    EXPECT_EQ(drive.send("dropdown ComboBox5"), "ok");
    EXPECT_EQ(drive.send("choose ComboBox5 0"), "ok");  // 9750 MHz: IF 2250 is out of range
    EXPECT_EQ(drive.text("Label16"), "Satellite IF Frequency: 2250 MHz");
    EXPECT_EQ(drive.text("Label41"), "Please change the Channel Frequency or LNB Frequency !");
    EXPECT_EQ(drive.number("ComboBox5", "colour"), 4227312);
    EXPECT_EQ(drive.send("choose ComboBox5 2"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Comment:");
    EXPECT_EQ(drive.number("ComboBox6", "colour"), 14213344);
}

}  // namespace
}  // namespace vm::test
