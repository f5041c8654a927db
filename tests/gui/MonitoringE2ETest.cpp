// Reading the four demodulators through the real window against the simulator on 127.0.0.2: a single read and
// repeated reading, with a mix of families in the device.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

std::size_t lineCount(const std::string& memoText) {
    if (memoText.empty()) return 0;
    std::size_t n = 1;
    for (std::size_t at = memoText.find("\r\n"); at != std::string::npos; at = memoText.find("\r\n", at + 2)) ++n;
    return n;
}

std::string firstLine(const std::string& memoText) { return memoText.substr(0, memoText.find("\r\n")); }

void expectMixedPanels(DriveSession& drive) {
    // Slots: QPSK, S2, QPSK, S2.
    for (const char* shown : {"Panel3", "Panel26", "Panel13", "Panel28"}) EXPECT_TRUE(drive.flag(shown, "visible")) << shown;
    for (const char* hidden : {"Panel22", "Panel8", "Panel27", "Panel18"})
        EXPECT_FALSE(drive.flag(hidden, "visible")) << hidden;
    EXPECT_TRUE(drive.flag("DVBS1", "checked"));
    EXPECT_FALSE(drive.flag("DVBS2", "checked"));
}

TEST(MonitoringE2E, ReadFromDeviceShowsEachSlotInItsFamilysPanel) {
    SimSession session({"--slots", "qpsk,s2,qpsk,s2"});
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;
    const TempFolder& dir = session.dir;

    EXPECT_EQ(drive.send("menu DVBS2"), "ok");  // every place shows S2 before the read
    EXPECT_EQ(drive.send("click Button10"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Comment:");
    expectMixedPanels(drive);

    // The simulator's boards: LNB 10600 MHz, IF 1347 MHz plus 100 per slot, 27500 kS/s in odd slots and 22000 in
    // even ones, automatic FEC finding 3/4, named "Sim channel n", all locked.
    const std::string qpsk = drive.text("Memo1");
    EXPECT_EQ(lineCount(qpsk), 7u) << qpsk;
    EXPECT_EQ(firstLine(qpsk).rfind(" Input level  \t", 0), 0u) << qpsk;
    EXPECT_EQ(drive.text("ComboBox1"), "    10600 MHz");
    EXPECT_EQ(drive.text("ComboBox2"), "    11947 MHz");
    EXPECT_EQ(drive.text("ComboBox3"), "    27500  kS/s");
    EXPECT_EQ(drive.text("ComboBox4"), "     Auto 3/4");
    EXPECT_EQ(drive.text("Label8"), "Satellite IF Frequency:  1347 MHz");
    EXPECT_EQ(drive.text("Edit1").rfind("Sim channel 1", 0), 0u);
    EXPECT_EQ(drive.number("Panel5", "colour"), 2158720);
    EXPECT_EQ(drive.number("Panel6", "colour"), 2158720);

    const std::string s2 = drive.text("Memo6");
    EXPECT_EQ(lineCount(s2), 20u) << s2;
    EXPECT_EQ(firstLine(s2), " Demodulator - 2 is locked!");
    EXPECT_NE(s2.find(" Detected standard:\tDVB-S2"), std::string::npos) << s2;
    EXPECT_EQ(drive.text("ComboBox25"), "    12047 MHz");
    EXPECT_EQ(drive.text("ComboBox26"), "    22000  kS/s");
    EXPECT_EQ(drive.text("Edit6").rfind("Sim channel 2", 0), 0u);
    EXPECT_EQ(drive.number("Panel34", "colour"), 2158720);
    EXPECT_EQ(drive.number("Panel39", "colour"), 2999891);
    EXPECT_TRUE(drive.flag("SpeedButton32", "checked"));

    const std::string shot = dir.file("monitoring.png");
    EXPECT_EQ(drive.send("screenshot " + shot), "ok");
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    if (const char* keep = std::getenv("VELMAREN_SCREENSHOT_DIR"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "after-read.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(MonitoringE2E, RepetitionReadsUntilSingleIsChosen) {
    SimSession session({"--slots", "qpsk,s2,qpsk,s2"});
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;

    EXPECT_EQ(drive.send("click RadioButton1"), "ok");
    EXPECT_TRUE(drive.flag("RadioButton1", "checked"));
    EXPECT_FALSE(drive.flag("RadioButton2", "checked"));
    EXPECT_FALSE(drive.flag("Button10", "enabled"));
    EXPECT_EQ(drive.send("wait 700"), "ok");  // the first read goes out after 200 ms
    expectMixedPanels(drive);
    EXPECT_EQ(lineCount(drive.text("Memo8")), 20u);

    // The next reads redraw the panels: a View switch in between is undone by the following tick.
    EXPECT_EQ(drive.send("menu DVBS1"), "ok");
    EXPECT_TRUE(drive.flag("Panel8", "visible"));
    EXPECT_EQ(drive.send("wait 2200"), "ok");
    expectMixedPanels(drive);

    EXPECT_EQ(drive.send("click RadioButton2"), "ok");
    EXPECT_TRUE(drive.flag("Button10", "enabled"));
    EXPECT_FALSE(drive.flag("RadioButton1", "checked"));
    EXPECT_EQ(drive.send("menu DVBS1"), "ok");
    EXPECT_EQ(drive.send("wait 2500"), "ok");
    EXPECT_TRUE(drive.flag("Panel8", "visible"));  // no more reads
}

}  // namespace
}  // namespace vm::test
