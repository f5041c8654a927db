/*
 * Checks what TestApp's start() leaves behind when it runs in a fresh temporary folder with no
 * settings file. It covers the order in which the windows are created, that no timer or socket is
 * left running, and that nothing goes out on the network. It also checks the paths built from the
 * folder, the buffer sizes and ports, and the defaults shown on the forms. Each test builds its
 * own TempFolder and TestApp and calls start() before checking anything.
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
    EXPECT_EQ(t.app.startupLog, (std::vector<std::string>{"FormQ_OnCreate", "Form_Oncreate", "AboutBox"}));
    // Advancing the clock by 10000 gives any timer or deferred send a chance to fire, yet the
    // network log must still be empty afterwards.
    t.advance(10000);
    EXPECT_TRUE(t.env.network.sent.empty());
    EXPECT_FALSE(t.app.Socket.active());
    for (Timer* timer : {t.app.Timer1.get(), t.app.Timer2.get(), t.app.Timer3.get(), t.app.Timer4.get()})
        EXPECT_FALSE(timer->enabled());
}

TEST(Startup, CreatesBuffersAndTakesTheCurrentDirectory) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    // The program folder is the folder TestApp was given, and the settings path and dialog folder
    // checked below are built from it.
    EXPECT_EQ(t.app.ProgramFolder, dir.path());
    EXPECT_EQ(t.app.SettingsFile, dir.path() + "/Settings/TQ3460a.ini");
    EXPECT_EQ(t.app.ProgramBuffer.size(), 6400u);
    EXPECT_EQ(t.app.StatusBuffer.size(), 6400u);
    EXPECT_EQ(t.app.ScratchBuffer.size(), 6400u);
    EXPECT_EQ(t.app.Socket.RxBuffer.size(), 6400u);
    EXPECT_EQ(t.app.CommState, 0);
    EXPECT_TRUE(t.app.StatusDisplayEnabled);
    EXPECT_EQ(t.app.dialogFolder, dir.path() + "/Settings");
    EXPECT_EQ(t.app.Socket.commandLocalPort, 56922);
    EXPECT_EQ(t.app.Socket.streamLocalPort, 59922);
}

TEST(Startup, WithoutSettingsFileShowsDefaultsAndTheFileLine) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    // With no settings file present, the label reports the full settings path that was looked for.
    EXPECT_EQ(t["Label41"].text(), dir.path() + "/Settings/TQ3460a.ini file not found !");
    EXPECT_TRUE(t["DVBS1"].checked());
    EXPECT_FALSE(t["DVBS2"].checked());
    EXPECT_TRUE(t["English1"].checked());
    EXPECT_FALSE(t["Magyar1"].checked());
    EXPECT_EQ(t.app.DeviceAddress, "10.123.13.101");
    EXPECT_EQ(t["Label37"].text(), "IP Address:  10.123.13.101");
    // Channels are numbered 1 to 4 while DemodKind is indexed from 0, hence ch - 1.
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_TRUE(t.app.window.qpsk(ch).panel->visible());
        EXPECT_FALSE(t.app.window.s2(ch).panel->visible());
        EXPECT_EQ(t.app.DemodKind[ch - 1], 1);
    }
    EXPECT_FALSE(t["AboutBox"].visible());
    EXPECT_FALSE(t["FormR"].visible());
    EXPECT_EQ(t["FormR"].text(), "Socket kezel\xC5\x91 modul ");
}

}  // namespace
}  // namespace vm
