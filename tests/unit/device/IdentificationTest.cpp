#include "control/GeneralControls.h"
#include "link/Requests.h"
#include "sim/Simulator.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::TempFolder;
using test::TestApp;

// CRLF-separated INI text. The command port matches the simulator's, the user-defined address is
// the simulator's, and three type codes get display names. Other codes show as Unknown Device.
const std::string kSettings =
    "[Project]\r\nportCom=56922\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n"
    "[Device Name]\r\nKT-3461=Quad Demodulator CI\r\nKT-3520=Quad Demodulator IP\r\nKT-3519=Quad ASI\r\n";

// The program in a folder whose settings point at an in-process simulator on 127.0.0.2.
struct Rig {
    // An empty settings string writes no file, so the program starts on its defaults. The device
    // address is then overwritten after start so the simulator is still reached.
    explicit Rig(int typeCode = 3461, const std::string& settings = kSettings) {
        if (!settings.empty()) dir.write("Settings/TQ3460a.ini", settings);
        t = std::make_unique<TestApp>(dir.path());
        sim::SimConfig config;
        config.port = 56922;
        config.identity.typeCode = typeCode;
        simulator = std::make_unique<sim::Simulator>(t->env.network, t->env.clock, config);
        // The simulator is listening before the program starts.
        EXPECT_TRUE(simulator->start(nullptr));
        t->app.start();
        if (settings.empty()) t->app.link.deviceAddress = "127.0.0.2";
    }
    Component& operator[](const std::string& n) { return (*t)[n]; }
    bool click(const std::string& n) { return t->app.model.userClick(n); }
    void advance(int ms) { t->advance(ms); }
    // The program's requests (the simulator's replies travel on the same network).
    std::vector<Bytes> requestsSent() const {
        // Kept in send order, so back() is the most recent request; lastSent therefore needs at
        // least one request to have gone out.
        std::vector<Bytes> out;
        for (const auto& d : t->env.network.sent)
            if (d.toAddress == "127.0.0.2") out.push_back(d.data);
        return out;
    }
    std::size_t sent() const { return requestsSent().size(); }
    Bytes lastSent() const { return requestsSent().back(); }
    std::string comment() { return (*this)["Label41"].text(); }

    TempFolder dir;
    std::unique_ptr<TestApp> t;
    std::unique_ptr<sim::Simulator> simulator;
};

TEST(Identification, QueryFillsTheLabelsAndTheAboutBox) {
    // The simulator's identity can be changed after the rig is built, since the reply is produced
    // only after the click below.
    Rig rig(3461);
    rig.simulator->device.identity.serial = 1234;
    rig.simulator->device.identity.versionMajor = 2;
    rig.simulator->device.identity.versionMinor = 7;
    rig.t->app.window.qpsk(1).memo->addLine("old");
    ASSERT_TRUE(rig.click("Button9"));
    EXPECT_EQ(rig.lastSent(), requests::query());
    // The click resets the type label to its bare heading before any reply; the reply then fills
    // it.
    EXPECT_EQ(rig["Label39"].text(), "Type:");
    rig.advance(300);
    EXPECT_EQ(rig["Label38"].text(), "Quad Demodulator CI");
    // 3461 gets the "(CI)" suffix. The type-code test shows 3460 and 3560 with "(FTA)", 3561 with
    // "(CI)", and 3519 and 3520 with none.
    EXPECT_EQ(rig["Label39"].text(), "Type: KT-3461   (CI)");
    EXPECT_EQ(rig["Label40"].text(), "Serial Number:   1234");
    EXPECT_EQ(rig["Label43"].text(), "KT-Net Controller: 2.7");
    EXPECT_EQ(rig.t->app.window.about("Label5").text(), "KT-Net Controller:            V 2.7");
    EXPECT_EQ(rig["Label42"].text(), "Output Selector (ASI version)");
    EXPECT_EQ(rig["Label42"].top(), 56);
    EXPECT_EQ(rig.comment(), "Comment:");
    // The reply also clears the channel memos, so the line added before the query is gone.
    EXPECT_TRUE(rig.t->app.window.qpsk(1).memo->lines().empty());
    // The query is a single exchange; once it is answered, the link is no longer active.
    EXPECT_FALSE(rig.t->app.link.active());
    // Query does not light the activity lamp.
    EXPECT_NE(rig["Panel24"].colour(), 2154560);
}

TEST(Identification, TypeCodeDecidesBetweenAsiAndIpOutputUnits) {
    struct Case {
        int code;
        bool outButtons;
        int headingTop;
        std::string type;
    };
    // 3519 and 3460 keep the five output buttons and the heading at top 56. 3520, 3560 and 3561
    // hide the buttons, move the heading to 60 and replace its text with a pointer to other
    // software.
    for (const Case& c : {Case{3519, true, 56, "Type: KT-3519"}, Case{3520, false, 60, "Type: KT-3520"},
                          Case{3460, true, 56, "Type: KT-3460   (FTA)"}, Case{3560, false, 60, "Type: KT-3560   (FTA)"},
                          Case{3561, false, 60, "Type: KT-3561   (CI)"}}) {
        Rig rig(c.code);
        rig.click("Button9");
        rig.advance(300);
        EXPECT_EQ(rig["Label39"].text(), c.type);
        for (const char* b : {"SpeedButton13", "SpeedButton14", "SpeedButton15", "SpeedButton16", "SpeedButton17"})
            EXPECT_EQ(rig[b].visible(), c.outButtons) << c.code << " " << b;
        EXPECT_EQ(rig["Label42"].top(), c.headingTop) << c.code;
        if (!c.outButtons) {
            EXPECT_EQ(rig["Label42"].text(),
                      "For configuring the IP Outputs use the\rTQ-3520 Gigabit Ethernet Controller software");
        }
    }
}

TEST(Identification, SelectorByteSetsTheOutButtonsWithoutChangingTheSelection) {
    // 1, 2, 4 and 8 each press one button; 3 and 0 press none and allow all buttons up.
    for (std::uint8_t selector : {1, 2, 4, 8, 3, 0}) {
        Rig rig;
        rig.simulator->device.outputSelector = selector;
        rig.click("Button9");
        rig.advance(300);
        const bool known = selector == 1 || selector == 2 || selector == 4 || selector == 8;
        for (int i = 0; i < 4; ++i) {
            Component& b = rig["SpeedButton" + std::to_string(13 + i)];
            // Bit i selects SpeedButton13+i: selector 4 is 1 << 2, so only SpeedButton15 is down.
            EXPECT_EQ(b.down(), selector == (1 << i)) << int(selector) << " " << i;
            EXPECT_EQ(b.allowAllUp(), !known);
        }
        EXPECT_EQ(rig["SpeedButton13"].tag(), 0);  // SelectedOutput untouched
    }
}

TEST(Identification, OutButtonsSendOnlyAChangeOfSelection) {
    Rig rig;
    // Clicking Out 2 selects output 2: step 1, then step 2 20 ms after the reply.
    rig.click("SpeedButton14");
    // Output 2 is SpeedButton14. Step 1 goes out at once and lights the activity lamp.
    EXPECT_EQ(rig.lastSent(), requests::setOutputStep1(2));
    EXPECT_EQ(rig["Panel24"].colour(), 2154560);
    rig.advance(20);
    EXPECT_EQ(rig.lastSent(), requests::setOutputStep2(2));
    rig.advance(300);
    EXPECT_EQ(rig.comment(), "Output Selector setting process successfully !");
    // The simulator now holds output 2, which the program also records as the selected output.
    EXPECT_EQ(rig.simulator->device.outputSelector, 2);

    // The button already recorded as selected sends nothing and leaves repeated reading running.
    rig.click("RadioButton1");
    ASSERT_TRUE(rig.t->app.repetitionTimer->enabled());
    const std::size_t before = rig.sent();
    rig.click("SpeedButton14");
    EXPECT_EQ(rig.sent(), before);
    EXPECT_TRUE(rig.t->app.repetitionTimer->enabled());
    EXPECT_TRUE(rig["RadioButton1"].checked());
}

TEST(Identification, ReleasingTheOnlyPressedButtonSendsZero) {
    Rig rig;
    rig.click("SpeedButton15");  // all-up is allowed before any reply
    rig.advance(10);
    const std::size_t before = rig.sent();
    // Clicking the only pressed button releases it and sends selector 0 through step 1.
    rig.click("SpeedButton15");
    ASSERT_GT(rig.sent(), before);
    EXPECT_EQ(rig.requestsSent()[before], requests::setOutputStep1(0));
    EXPECT_FALSE(rig["SpeedButton15"].down());
}

TEST(Identification, ResetAndTsOffUseTheFormOfTheLastTypeCode) {
    Rig rig(3520);
    rig.click("Button5");
    // Before any reply has stored a type code, the 25-byte form for code 0 is sent.
    EXPECT_EQ(rig.lastSent(), requests::doNotSendTs(0));
    EXPECT_EQ(rig.lastSent().size(), 25u);
    rig.advance(300);
    EXPECT_EQ(rig.comment(), "Switched off transport stream transmitting !");
    EXPECT_EQ(rig.t->app.general.state().deviceTypeCode, 3520);
    // The device answered as an IP-output unit: the DDToIP forms from now on.
    rig.click("Button5");
    const Bytes ddToIp = rig.lastSent();
    EXPECT_EQ(ddToIp.size(), 42u);
    EXPECT_EQ(textOf(Bytes(ddToIp.begin(), ddToIp.begin() + 6)), "DDToIP");
    rig.advance(300);
    rig.click("Button11");
    // Reset is now built for 3520 and is 27 bytes long.
    EXPECT_EQ(rig.lastSent(), requests::reset(3520));
    EXPECT_EQ(rig.lastSent().size(), 27u);
}

TEST(Identification, ResetHoldsTheWindowForFiveSeconds) {
    Rig rig;
    rig.click("RadioButton1");
    rig.t->app.window.s2(3).memo->addLine("old");
    // Reset stops the link and repeated reading, switches to single reading, disables the window
    // and colours the connection panel.
    rig.click("Button11");
    EXPECT_EQ(rig.lastSent(), requests::reset(0));
    EXPECT_FALSE(rig.t->app.link.active());
    EXPECT_FALSE(rig.t->app.repetitionTimer->enabled());
    EXPECT_TRUE(rig["RadioButton2"].checked());
    EXPECT_FALSE(rig["FormQ"].enabled());
    EXPECT_EQ(rig["Panel25"].colour(), 255);
    EXPECT_EQ(rig.comment(), "Connection brake ... OK !");
    EXPECT_FALSE(rig.click("Button9"));  // the window takes no input
    // At 4999 ms the window is still disabled; one more millisecond re-enables it, so the hold is
    // exactly 5000 ms, after which the memos are cleared.
    rig.advance(4999);
    EXPECT_FALSE(rig["FormQ"].enabled());
    rig.advance(1);
    EXPECT_TRUE(rig["FormQ"].enabled());
    EXPECT_EQ(rig["Panel25"].colour(), 13689056);
    EXPECT_EQ(rig.comment(), "Reset process finished !");
    EXPECT_TRUE(rig.t->app.window.s2(3).memo->lines().empty());
}

TEST(Identification, NoAnswerKeepsTheResetLabels) {
    Rig rig;
    // With the simulator stopped, nothing answers the query.
    rig.simulator->stop();
    rig["Label38"].setText("Old name");
    rig.click("Button9");
    // The no-answer comment appears at 300 ms and not before.
    rig.advance(299);
    EXPECT_NE(rig.comment(), "Not found device !    Device answer not received !");
    rig.advance(1);
    EXPECT_EQ(rig.comment(), "Not found device !    Device answer not received !");
    // The timeout leaves the link in the Query state rather than returning it to Idle.
    EXPECT_EQ(rig.t->app.link.state(), ExchangeState::Query);
    // The labels the click reset stay reset; the old name is not restored.
    EXPECT_EQ(rig["Label38"].text(), "");
    EXPECT_EQ(rig["Label39"].text(), "Type:");
}

TEST(Identification, UnknownTypeCodeOrNoSettingsFileGivesUnknownDevice) {
    {
        // 3999 has no name in the settings file.
        Rig rig(3999);
        rig.click("Button9");
        rig.advance(300);
        EXPECT_EQ(rig["Label38"].text(), "Unknown Device");
    }
    {
        // Without a settings file no code has a name, not even 3461, though the type line is still
        // built from the code.
        Rig rig(3461, "");
        rig.click("Button9");
        rig.advance(300);
        EXPECT_EQ(rig["Label39"].text(), "Type: KT-3461   (CI)");
        EXPECT_EQ(rig["Label38"].text(), "Unknown Device");
    }
}

TEST(Identification, StoreKeepsTheSelectionInTheDevice) {
    Rig rig;
    // Selects output 3 and waits 400 ms, enough for both steps and their replies.
    rig.click("SpeedButton15");
    rig.advance(400);
    rig.click("SpeedButton17");
    EXPECT_EQ(rig.lastSent(), requests::storeOutputSelector());
    rig.advance(300);
    EXPECT_EQ(rig.comment(), "Store Output Selector Position process succesfully !");
    // A fresh query after the store brings the pressed button back from the device's selector.
    rig.click("Button9");
    rig.advance(300);
    EXPECT_TRUE(rig["SpeedButton15"].down());
}

}  // namespace
}  // namespace vm
