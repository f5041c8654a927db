/*
 * Starts the program against an empty temporary folder through the TestApp harness and checks what
 * startup alone leaves behind: the order of the three window creations, the buffers and ports, the
 * paths derived from the folder, and the defaults shown when no settings file exists. After
 * startup nothing may have been sent, and all four periodic timers must be off.
 */
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

TEST(Startup, RunsTheThreeWindowCreationsInOrderAndSendsNothing) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    EXPECT_EQ(t.app.startupLog, (std::vector<std::string>{"main window", "device link", "AboutBox"}));
    // Ten simulated seconds give any timer armed by startup time to fire and send, so an empty log
    // here means none was armed.
    t.advance(10000);
    EXPECT_TRUE(t.env.network.sent.empty());
    EXPECT_FALSE(t.app.link.active());
    // The general and reading timers belong to the link, the repetition and lamp timers to the
    // app.
    for (Timer* timer : {&t.app.link.generalTimer(), t.app.repetitionTimer.get(), t.app.lampTimer.get(), &t.app.link.readingTimer()})
        EXPECT_FALSE(timer->enabled());
}

TEST(Startup, CreatesBuffersAndTakesTheCurrentDirectory) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    EXPECT_EQ(t.app.files.programFolder, dir.path());
    // The settings file is the program folder plus a fixed relative name, so the file moves with
    // the working folder.
    EXPECT_EQ(t.app.files.settingsFile, dir.path() + "/Settings/TQ3460a.ini");
    EXPECT_EQ(t.app.programming.buffer().size(), 6400u);
    EXPECT_EQ(t.app.link.reply().size(), 6400u);
    EXPECT_EQ(t.app.link.state(), ExchangeState::Idle);
    EXPECT_TRUE(t.app.reading.statusDisplayEnabled);
    EXPECT_EQ(t.app.files.dialogFolder, dir.path() + "/Settings");
    EXPECT_EQ(t.app.link.localPort, 56922);
    EXPECT_EQ(t.app.settings.streamPort, 59922);
}

TEST(Startup, WithoutSettingsFileShowsDefaultsAndTheFileLine) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    // With no settings file the comment label names the full path that was looked for. The
    // remaining checks then see the built-in defaults: DVB-S view, English, and the default device
    // address.
    EXPECT_EQ(t["Label41"].text(), dir.path() + "/Settings/TQ3460a.ini file not found !");
    EXPECT_TRUE(t["DVBS1"].checked());
    EXPECT_FALSE(t["DVBS2"].checked());
    EXPECT_TRUE(t["English1"].checked());
    EXPECT_FALSE(t["Magyar1"].checked());
    EXPECT_EQ(t.app.link.deviceAddress, "10.123.13.101");
    EXPECT_EQ(t["Label37"].text(), "IP Address:  10.123.13.101");
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_TRUE(t.app.window.qpsk(ch).panel->visible());
        EXPECT_FALSE(t.app.window.s2(ch).panel->visible());
        EXPECT_EQ(t.app.state.families[ch - 1], Family::Qpsk);
    }
    EXPECT_FALSE(t["AboutBox"].visible());
    EXPECT_FALSE(t["FormR"].visible());
    EXPECT_EQ(t["FormR"].text(), "Socket kezel\xC5\x91 modul ");
}

}  // namespace
}  // namespace vm
