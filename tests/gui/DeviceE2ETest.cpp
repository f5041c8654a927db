// Identification and general controls through the real window against the simulator on 127.0.0.2.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

// Settings text appended to the ini file: it maps the type the simulator reports to the display
// name that Label38 must show.
const char* kDeviceNames = "[Device Name]\r\nKT-3461=Quad Demodulator CI\r\n";

TEST(DeviceE2E, QueryOutputSelectorStoreAndReset) {
    SimSession session({"--type", "3461", "--serial", "1234", "--controller-version", "2.7"}, kDeviceNames);
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;
    const TempFolder& dir = session.dir;

    EXPECT_EQ(drive.send("click Button9"), "ok");
    // The wait gives the simulator's reply time to arrive and be shown before the labels are read.
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label38"), "Quad Demodulator CI");
    EXPECT_EQ(drive.text("Label39"), "Type: KT-3461   (CI)");
    EXPECT_EQ(drive.text("Label40"), "Serial Number:   1234");
    EXPECT_EQ(drive.text("Label43"), "KT-Net Controller: 2.7");
    EXPECT_EQ(drive.text("AboutBox.Label5"), "KT-Net Controller:            V 2.7");
    EXPECT_EQ(drive.text("Label41"), "Comment:");
    const std::string shot = dir.file("query.png");
    EXPECT_EQ(drive.send("screenshot " + shot), "ok");
    // The screenshot is copied out only when this environment variable names a folder; otherwise
    // it stays in the temporary folder.
    if (const char* keep = std::getenv("VELMAREN_SCREENSHOT_DIR"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "after-query.png",
                                   std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(drive.send("click SpeedButton15"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Output Selector setting process successfully !");
    EXPECT_EQ(drive.send("click SpeedButton17"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Store Output Selector Position process succesfully !");
    EXPECT_EQ(drive.send("click Button9"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    // The second query reads back the stored position: SpeedButton15 is checked and SpeedButton13
    // is not.
    EXPECT_TRUE(drive.flag("SpeedButton15", "checked"));
    EXPECT_FALSE(drive.flag("SpeedButton13", "checked"));

    EXPECT_EQ(drive.send("click Button11"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Connection brake ... OK !");
    EXPECT_FALSE(drive.flag("FormQ", "enabled"));
    EXPECT_EQ(drive.number("Panel25", "colour"), 255);
    // While the window is disabled, the drive program answers a click with a line beginning
    // "error:".
    EXPECT_EQ(drive.send("click Button9").rfind("error:", 0), 0u);  // the window takes no clicks
    // 4500 ms after the reset the window is still disabled; after another 800 ms, 5300 ms in all,
    // it must be enabled again with the lamp back to its idle colour.
    EXPECT_EQ(drive.send("wait 4500"), "ok");
    EXPECT_FALSE(drive.flag("FormQ", "enabled"));
    EXPECT_EQ(drive.send("wait 800"), "ok");
    EXPECT_TRUE(drive.flag("FormQ", "enabled"));
    EXPECT_EQ(drive.number("Panel25", "colour"), 13689056);
    EXPECT_EQ(drive.text("Label41"), "Reset process finished !");
}

// Points the settings at a free port where nothing listens, so the query gets no reply and the
// type label keeps its bare caption.
TEST(DeviceE2E, QueryWithoutDeviceReportsNoAnswer) {
    TempFolder dir;
    const std::uint16_t port = freeUdpPort();
    // A port of 0 means no free port was found.
    ASSERT_NE(port, 0);
    writeLoopbackSettings(dir.path(), port);
    DriveSession drive(dir.path());
    EXPECT_EQ(drive.send("click Button9"), "ok");
    EXPECT_EQ(drive.send("wait 500"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Not found device !    Device answer not received !");
    EXPECT_EQ(drive.text("Label39"), "Type:");
}

// Replies the window must not believe: from another port of the device's address, and an identification reply
// too short for its fields (it would be read over what the buffer kept from the last reply).
TEST(DeviceE2E, OnlyTheDevicesWholeAnswerIsShown) {
    struct Case {
        const char* fault;
        const char* comment;
    };
    for (const Case& c : {Case{"other-port", "Not found device !    Device answer not received !"},
                          Case{"wrong-length", "Unknown message ! (Size Error)"}}) {
        // Each fault gets its own simulator and window, so nothing one case shows can carry over
        // into the next.
        SimSession session({"--type", "3461", "--serial", "777", "--fault", c.fault, "--fault-on", "query"}, kDeviceNames);
        ASSERT_TRUE(session.ready());
        DriveSession& drive = *session.drive;
        EXPECT_EQ(drive.send("click Button9"), "ok");
        EXPECT_EQ(drive.send("wait 500"), "ok");
        EXPECT_EQ(drive.text("Label41"), c.comment) << c.fault;
        EXPECT_EQ(drive.text("Label39"), "Type:") << c.fault;
        EXPECT_EQ(drive.text("Label40"), "Serial Number:") << c.fault;
    }
}

}  // namespace
}  // namespace vm::test
