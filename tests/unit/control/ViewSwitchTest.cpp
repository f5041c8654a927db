/*
 * Drives the switch between the QPSK and S2 channel panels, both through user clicks on the menu
 * items and through the view object directly. expectOnePanelPerPlace states the invariant every
 * switch must keep for the four channel places. Switching is checked to leave panel contents and
 * the comment label alone and to send nothing.
 */
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// In each of the four places exactly one of the two panels is visible. A panel is enabled exactly
// when it is visible, and the channel's recorded family names the visible panel.
void expectOnePanelPerPlace(App& app) {
    for (int ch = 1; ch <= 4; ++ch) {
        const Component& q = *app.window.qpsk(ch).panel;
        const Component& s = *app.window.s2(ch).panel;
        EXPECT_NE(q.visible(), s.visible()) << ch;
        EXPECT_EQ(q.visible(), q.enabled()) << ch;
        EXPECT_EQ(s.visible(), s.enabled()) << ch;
        EXPECT_EQ(app.state.families[ch - 1], q.visible() ? Family::Qpsk : Family::S2);
    }
}

TEST(ViewSwitch, QpskTwiceEqualsOnce) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    t.app.model.userClick("DVBS1");
    // A second click on the already checked item must change nothing, not toggle back.
    t.app.model.userClick("DVBS1");
    EXPECT_TRUE(t["DVBS1"].checked());
    EXPECT_FALSE(t["DVBS2"].checked());
    expectOnePanelPerPlace(t.app);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_TRUE(t.app.window.qpsk(ch).panel->visible());
}

TEST(ViewSwitch, S2AndBackKeepsPanelContents) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    // Text put into panels before the switch must survive the round trip, so switching may only
    // hide and show panels, never reset what they hold.
    t["Memo3"].addLine("kept");
    t["Edit2"].setText("name");
    const std::string comment = t["Label41"].text();
    t.app.model.userClick("DVBS2");
    EXPECT_FALSE(t["DVBS1"].checked());
    EXPECT_TRUE(t["DVBS2"].checked());
    expectOnePanelPerPlace(t.app);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_TRUE(t.app.window.s2(ch).panel->visible());
    t.app.model.userClick("DVBS1");
    expectOnePanelPerPlace(t.app);
    EXPECT_EQ(t["Memo3"].text(), "kept");
    EXPECT_EQ(t["Edit2"].text(), "name");
    EXPECT_EQ(t["Label41"].text(), comment);
    // Switching views is local to the window and sends nothing on the network.
    EXPECT_TRUE(t.env.network.sent.empty());
}

TEST(ViewSwitch, ChannelFamiliesCanDifferUntilTheViewBringsThemTogether) {
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    // showFamily changes one channel only, so channels 2 and 4 become S2 while 1 and 3 stay QPSK.
    // showS2View then sets all four to S2.
    t.app.view.showFamily(2, Family::S2);
    t.app.view.showFamily(4, Family::S2);
    expectOnePanelPerPlace(t.app);
    EXPECT_TRUE(t.app.window.s2(2).panel->visible());
    EXPECT_TRUE(t.app.window.qpsk(3).panel->visible());
    t.app.view.showS2View();
    expectOnePanelPerPlace(t.app);
    EXPECT_EQ(t.app.state.families, (std::array<Family, 4>{Family::S2, Family::S2, Family::S2, Family::S2}));
}

}  // namespace
}  // namespace vm
