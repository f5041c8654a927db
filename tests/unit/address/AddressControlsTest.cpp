/*
 * Drives the address controls of a started app through the model's user calls: the KT-Net check
 * box CheckBox1, the up-down UpDown1 and the edit field Edit5. After each step it checks both
 * link.deviceAddress and the Label37 caption. Every test builds its own Started, which owns a
 * TempFolder and a TestApp started in it, so the tests share no state. In KT-Net mode the address
 * is 10.123.13. plus the up-down byte. In user-defined mode the text typed into Edit5 takes effect
 * only on Enter.
 */
#include "support/TestApp.h"
#include "control/Address.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// Edit5 shows this colour while typed text has not yet been applied.
constexpr int kYellow = rgb(255, 255, 0);

struct Started {
    TempFolder dir;
    // dir is declared before t, so the folder exists before TestApp is built with its path.
    TestApp t{dir.path()};
    Started() { t.app.start(); }
    App& app() { return t.app; }
    void expectAddress(const std::string& address) {
        EXPECT_EQ(t.app.link.deviceAddress, address);
        EXPECT_EQ(t["Label37"].text(), "IP Address:  " + address);
    }
    // Unchecks "Use KT-Net" as a user does.
    void userDefinedMode() { ASSERT_TRUE(t.app.model.userClick("CheckBox1")); }
};

TEST(AddressControls, KtNetModeAtStartUsesTheLastByte) {
    Started s;
    // The folder holds no settings file, so these are the start values: KT-Net mode with byte 101.
    s.expectAddress("10.123.13.101");
    EXPECT_TRUE(s.t["CheckBox1"].checked());
    EXPECT_FALSE(s.t["Edit5"].visible());
    EXPECT_EQ(s.t["UpDown1"].position(), 101);
}

TEST(AddressControls, UpDownStepsWithoutWrapping) {
    Started s;
    // From 254, one step up gives 255 and a second step stays at 255.
    s.t["UpDown1"].setPosition(254);
    s.app().model.userUpDown("UpDown1", true);
    s.expectAddress("10.123.13.255");
    s.app().model.userUpDown("UpDown1", true);
    s.expectAddress("10.123.13.255");
    // From 1, two steps down stop at 0 rather than wrapping to 255.
    s.t["UpDown1"].setPosition(1);
    s.app().model.userUpDown("UpDown1", false);
    s.app().model.userUpDown("UpDown1", false);
    EXPECT_EQ(s.t["UpDown1"].position(), 0);
    s.expectAddress("10.123.13.0");
}

TEST(AddressControls, ModeSwitchChangesCaptionWidthAndField) {
    Started s;
    s.userDefinedMode();
    EXPECT_EQ(s.t["CheckBox1"].text(), "KT-Net");
    EXPECT_EQ(s.t["CheckBox1"].width(), 61);
    EXPECT_TRUE(s.t["Edit5"].visible());
    EXPECT_EQ(s.t["Edit5"].colour(), colours::kField);
    s.expectAddress("192.168.1.101");
    ASSERT_TRUE(s.app().model.userClick("CheckBox1"));
    EXPECT_EQ(s.t["CheckBox1"].text(), "Use KT-Net (10.123.13.x)");
    EXPECT_EQ(s.t["CheckBox1"].width(), 150);
    EXPECT_FALSE(s.t["Edit5"].visible());
    s.expectAddress("10.123.13.101");
}

TEST(AddressControls, EnterAppliesTheTypedAddressAndUpDownStepsIt) {
    Started s;
    s.userDefinedMode();
    // The field is cleared first, so the typed characters make the whole text.
    s.t["Edit5"].setText("");
    s.t.type("Edit5", "192.168.1.7");
    EXPECT_EQ(s.t["Edit5"].colour(), kYellow);
    s.expectAddress("192.168.1.101");  // typed text is not in use before Enter
    s.t.type("Edit5", "\r");
    EXPECT_EQ(s.t["Edit5"].colour(), colours::kField);
    EXPECT_EQ(s.t["Edit5"].text(), "192.168.1.7");
    // Applying the address moves the up-down to its last byte, here 7, so later steps start from
    // there.
    EXPECT_EQ(s.t["UpDown1"].position(), 7);
    s.expectAddress("192.168.1.7");
    s.app().model.userUpDown("UpDown1", true);
    s.expectAddress("192.168.1.8");
    EXPECT_EQ(s.t["Edit5"].text(), "192.168.1.8");
}

TEST(AddressControls, EnterNormalisesWhatWasTyped) {
    const struct {
        const char* typed;
        const char* address;
        int lastByte;
    } cases[] = {
        {"", "0.0.0.0", 0},
        {"10.0.0", "10.0.0.0", 0},
        {"192 . 168 . 001 . 050", "192.168.1.50", 50},
        {"300.1.2.3", "255.1.2.3", 3},
    };
    for (const auto& c : cases) {
        Started s;
        s.userDefinedMode();
        s.t["Edit5"].setText("");
        s.t.type("Edit5", std::string(c.typed) + "\r");
        s.expectAddress(c.address);
        EXPECT_EQ(s.t["Edit5"].text(), c.address);
        EXPECT_EQ(s.t["UpDown1"].position(), c.lastByte) << c.typed;
    }
}

// Text set in Edit5 during KT-Net mode is replaced on leaving it: the up-down byte 101 goes after
// the 192.168.1. prefix.
TEST(AddressControls, LeavingKtNetModeKeepsTheUpDownByteNotTheTypedOne) {
    Started s;
    s.t["Edit5"].setText("192.168.1.7");
    s.userDefinedMode();
    s.expectAddress("192.168.1.101");
    EXPECT_EQ(s.t["Edit5"].text(), "192.168.1.101");
}

TEST(AddressControls, UpDownOrModeSwitchEndsTheYellowEditingColour) {
    Started s;
    s.userDefinedMode();
    s.t.type("Edit5", "9");
    EXPECT_EQ(s.t["Edit5"].colour(), kYellow);
    s.app().model.userUpDown("UpDown1", false);
    EXPECT_EQ(s.t["Edit5"].colour(), colours::kField);
    // Text typed after the up-down step turns the field yellow again; switching mode off and back
    // on ends that as well.
    s.t.type("Edit5", "x");
    ASSERT_TRUE(s.app().model.userClick("CheckBox1"));
    ASSERT_TRUE(s.app().model.userClick("CheckBox1"));
    EXPECT_EQ(s.t["Edit5"].colour(), colours::kField);
}

}  // namespace
}  // namespace vm
