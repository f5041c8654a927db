// The real window through velmaren-drive: start-up, the View switch, a screenshot.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace vm::test {
namespace {

TEST(WindowE2E, StartsInAnEmptyFolderAndSwitchesTheView) {
    TempFolder dir;
    DriveSession drive(dir.path());
    // The expected path is joined with std::filesystem, so its separator matches the platform;
    // Label41 then holds that path followed by " file not found !".
    const std::string expected = (std::filesystem::path(dir.path()) / "Settings" / "TQ3460a.ini").string();
    EXPECT_EQ(drive.text("Label41"), expected + " file not found !");
    EXPECT_TRUE(drive.flag("DVBS1", "checked"));
    EXPECT_TRUE(drive.flag("Panel3", "visible"));
    EXPECT_FALSE(drive.flag("Panel22", "visible"));

    EXPECT_EQ(drive.send("menu DVBS2"), "ok");
    // Streaming the panel name after each check names the panel that failed, since the loop
    // otherwise gives no clue which one it was.
    for (const char* s2 : {"Panel22", "Panel26", "Panel27", "Panel28"}) EXPECT_TRUE(drive.flag(s2, "visible")) << s2;
    for (const char* q : {"Panel3", "Panel8", "Panel13", "Panel18"}) EXPECT_FALSE(drive.flag(q, "visible")) << q;
    EXPECT_TRUE(drive.flag("DVBS2", "checked"));
    EXPECT_FALSE(drive.flag("DVBS1", "checked"));
    // A hidden panel's controls take no user action.
    EXPECT_EQ(drive.send("click SpeedButton2").rfind("error:", 0), 0u);
    // This screenshot is taken while the DVBS2 panels are shown; it is copied out alongside the
    // other one further down.
    const std::string s2shot = dir.file("s2.png");
    EXPECT_EQ(drive.send("screenshot " + s2shot), "ok");

    EXPECT_EQ(drive.send("menu DVBS1"), "ok");
    EXPECT_TRUE(drive.flag("Panel3", "visible"));
    EXPECT_FALSE(drive.flag("Panel22", "visible"));
    const std::string shot = dir.file("window.png");
    EXPECT_EQ(drive.send("screenshot " + shot), "ok");
    // The only check on the image is that the written file is larger than 10000 bytes.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    // Only when VELMAREN_SCREENSHOT_DIR is set are both images copied there, replacing earlier
    // copies; otherwise they stay in the temporary folder.
    if (const char* keep = std::getenv("VELMAREN_SCREENSHOT_DIR")) {
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "window-qpsk.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(s2shot, std::filesystem::path(keep) / "window-s2.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(WindowE2E, AnswersEveryCommandWithOneLine) {
    TempFolder dir;
    DriveSession drive(dir.path());
    // rfind("error:", 0) returns 0 only when the reply begins with "error:", so each bad command
    // must be answered with an error line rather than no reply.
    EXPECT_EQ(drive.send("dump NoSuchThing").rfind("error:", 0), 0u);
    EXPECT_EQ(drive.send("frobnicate").rfind("error:", 0), 0u);
    EXPECT_EQ(drive.send("choose ComboBox4 99").rfind("error:", 0), 0u);
    EXPECT_EQ(drive.send("wait 50"), "ok");
    const std::string all = drive.send("dump all");
    EXPECT_EQ(all.front(), '[');
    EXPECT_NE(all.find("\"name\":\"AboutBox.Label1\""), std::string::npos);
    EXPECT_NE(all.find("\"name\":\"Memo8\""), std::string::npos);
    // DriveSession::field takes the "text" entry out of the JSON that dump returns for one
    // control.
    EXPECT_EQ(DriveSession::field(drive.send("dump Memo5"), "text"), "Memo5");
    EXPECT_EQ(drive.send("quit"), "ok");
    // After "quit" answers ok, the driven process has to end within the limit passed to finished.
    EXPECT_TRUE(drive.finished(5000));
}

TEST(WindowE2E, SendsNothingAtStartUp) {
    TempFolder dir;
    const std::uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    writeLoopbackSettings(dir.path(), port);
    int argc = 0;
    // QUdpSocket needs a QCoreApplication; one is created only when no instance exists yet.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, nullptr);
    QUdpSocket device;
    // ShareAddress lets this bind share the port.
    ASSERT_TRUE(device.bind(QHostAddress("127.0.0.2"), port, QAbstractSocket::ShareAddress));
    {
        // The inner scope ends the session before the socket is checked, so the whole run,
        // start-up through the 600 wait, is covered.
        DriveSession drive(dir.path());
        EXPECT_EQ(drive.text("Label37"), "IP Address:  127.0.0.2");
        EXPECT_EQ(drive.send("wait 600"), "ok");
    }
    // No datagram within 100 ms and none already queued means nothing reached the device address.
    EXPECT_FALSE(device.waitForReadyRead(100));
    EXPECT_FALSE(device.hasPendingDatagrams());
}

}  // namespace
}  // namespace vm::test
