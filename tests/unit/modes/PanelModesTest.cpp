/*
 * Checks what the programming, read-only, power and auto-search buttons of each channel panel do
 * to that panel, to the stored channel records and to the window's shared controls. The fixture
 * starts the app and puts a panel's family on screen before clicking it. It reads the shared state
 * through the Button10 caption and through whether RadioButton1 is enabled. Mode switches also
 * stop repeated reading, and none of these buttons sends anything to the network.
 */
#include "control/ChannelOps.h"
#include "control/PanelModes.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vm {
namespace {

using namespace panelmode;

class PanelModes : public ::testing::Test {
protected:
    PanelModes() { t.app.start(); }

    // Every panel, each with its family put on screen when asked for.
    std::vector<ChannelPanel*> allPanels() {
        // Both families over four channels gives eight panels, returned by address so that show()
        // can reuse each one's family and channel.
        std::vector<ChannelPanel*> out;
        for (Family f : {Family::Qpsk, Family::S2})
            for (int ch = 1; ch <= 4; ++ch) out.push_back(&t.app.window.panel(f, ch));
        return out;
    }
    ChannelPanel& show(Family f, int ch) {
        // The family is put on screen for that channel first, so the click reaches a visible
        // panel.
        t.app.view.showFamily(ch, f);
        return t.app.window.panel(f, ch);
    }
    // The result is whether the model accepted the click, which the tests assert or expect to be
    // refused.
    bool click(const Component* c) { return t.app.model.userClick(c->name()); }
    std::string caption() { return t["Button10"].text(); }
    bool repetitionAllowed() { return t["RadioButton1"].enabled(); }

    // Declared before t so that the folder exists when the TestApp is built from its path, since
    // members are initialised in declaration order.
    test::TempFolder dir;
    test::TestApp t{dir.path()};
};

TEST_F(PanelModes, ProgrammingShowsTheSelectedRecordOnEveryPanel) {
    for (ChannelPanel* pp : allPanels()) {
        ChannelPanel& p = show(pp->family, pp->channel);
        SCOPED_TRACE(p.panel->name());
        // Record 4 is selected and filled so that its values can be traced into the boxes below.
        t.app.panels.setMemoryIndex(p.channel, p.family, 4);
        t.app.state.channels.at(p.channel, 4) = {"Sat " + std::to_string(p.channel), 1, 0, 11200, 0, 22000, 4, 0};
        t.app.reading.statusDisplayEnabled = true;

        ASSERT_TRUE(click(p.programming));
        EXPECT_FALSE(p.readOnly->down());
        EXPECT_FALSE(t.app.reading.statusDisplayEnabled);
        EXPECT_EQ(p.memo->lines(), std::vector<std::string>{" Last Selected Memory: M4"});
        EXPECT_EQ(p.nameEdit->text(), "Sat " + std::to_string(p.channel));
        EXPECT_EQ(p.lnbBox->style(), BoxStyle::EditableList);
        EXPECT_EQ(p.freqBox->style(), BoxStyle::EditableList);
        EXPECT_EQ(p.symbolBox->style(), BoxStyle::PlainField);
        // The LNB box shows 10000 MHz and the frequency box 11200 MHz, and the record's
        // IfFrequency becomes their difference: 11200 - 10000 = 1200.
        EXPECT_EQ(p.lnbBox->text(), " 10000 MHz");
        EXPECT_EQ(p.freqBox->text(), " 11200 MHz");
        EXPECT_EQ(p.symbolBox->text(), "   22000  kS/s");
        // An S2 gauge runs from -65 to 0, so position 255 is a full bar.
        EXPECT_EQ(p.gauge->position(), p.gauge->maxValue());
        EXPECT_EQ(p.gauge->barColour(), 6599167);
        EXPECT_EQ(p.signalLabel->text(), "Programming Mode");
        EXPECT_EQ(p.signalLabel->left(), 52);
        EXPECT_EQ(p.indicator1->colour(), 13689056);
        EXPECT_EQ(t.app.state.channels.at(p.channel, 4).IfFrequency, 1200);
        // Only panels that have a FEC box also have the second indicator and the IF label checked.
        if (p.fecBox) {
            EXPECT_EQ(p.fecBox->style(), BoxStyle::PickList);
            EXPECT_EQ(p.fecBox->text(), "     7/8");
            EXPECT_EQ(p.indicator2->colour(), 13689056);
            EXPECT_EQ(p.ifLabel->text(), "Satellite IF Frequency: 1200 MHz");
        }
        EXPECT_EQ(caption(), kLoadCaption);
        EXPECT_FALSE(repetitionAllowed());

        // Switching back to read-only restores the read caption and allows repetition again.
        ASSERT_TRUE(click(p.readOnly));
        EXPECT_EQ(caption(), kReadCaption);
        EXPECT_TRUE(repetitionAllowed());
    }
    // Neither mode switch sends anything.
    EXPECT_TRUE(t.env.network.sent.empty());
}

TEST_F(PanelModes, ReadOnlyEmptiesTheFieldsAndKeepsTheRecords) {
    for (ChannelPanel* pp : allPanels()) {
        ChannelPanel& p = show(pp->family, pp->channel);
        SCOPED_TRACE(p.panel->name());
        t.app.panels.setMemoryIndex(p.channel, p.family, 2);
        ASSERT_TRUE(click(p.programming));
        const ChannelMemory before = t.app.state.channels.at(p.channel, 2);
        // The colour is changed after entering programming mode, so the read-only switch has to
        // reset it.
        p.nameEdit->setColour(61680);

        ASSERT_TRUE(click(p.readOnly));
        EXPECT_TRUE(t.app.reading.statusDisplayEnabled);
        for (Component* c : {p.nameEdit, p.lnbBox, p.freqBox, p.symbolBox}) {
            EXPECT_EQ(c->text(), "") << c->name();
            EXPECT_EQ(c->colour(), colours::kField) << c->name();
        }
        EXPECT_TRUE(p.memo->lines().empty());
        EXPECT_EQ(p.lnbBox->style(), BoxStyle::PlainField);
        EXPECT_EQ(p.freqBox->style(), BoxStyle::PlainField);
        EXPECT_EQ(p.gauge->barColour(), 16747660);
        // The gauge value 10 is limited to each panel's range: 10 where the range includes it, 0
        // where the range ends at 0.
        EXPECT_EQ(p.gauge->position(), std::clamp(10, p.gauge->minValue(), p.gauge->maxValue()));
        EXPECT_EQ(p.signalLabel->text(), "Signal Strength");
        EXPECT_EQ(p.signalLabel->left(), 62);
        if (p.fecBox) {
            EXPECT_EQ(p.fecBox->style(), BoxStyle::PlainField);
            EXPECT_EQ(p.fecBox->text(), "");
            EXPECT_EQ(p.ifLabel->text(), "Satellite IF Frequency:");
        }
        // Only the displayed fields are emptied; the record keeps its name, frequency, symbol rate
        // and LNB selector.
        const ChannelMemory& after = t.app.state.channels.at(p.channel, 2);
        EXPECT_EQ(after.ChannelName, before.ChannelName);
        EXPECT_EQ(after.InputFrequency, before.InputFrequency);
        EXPECT_EQ(after.SymbolRate, before.SymbolRate);
        EXPECT_EQ(after.LnbSelector, before.LnbSelector);
    }
}

// One flag for the whole window: the last panel switched decides it, while the caption follows every panel.
TEST_F(PanelModes, SharedControlsFollowAllPanelsOnScreen) {
    ChannelPanel& q1 = t.app.window.qpsk(1);
    ChannelPanel& q3 = t.app.window.qpsk(3);
    ASSERT_TRUE(click(q1.programming));
    ASSERT_TRUE(click(q3.programming));
    // After q1 goes back to read-only the status display is on, because the last switch decides
    // it. The caption stays on load because q3 is still in programming mode.
    ASSERT_TRUE(click(q1.readOnly));
    EXPECT_TRUE(t.app.reading.statusDisplayEnabled);
    EXPECT_EQ(caption(), kLoadCaption);
    EXPECT_FALSE(repetitionAllowed());

    // Pressing the button that is already down keeps the mode and runs the switch again.
    ASSERT_TRUE(click(q3.programming));
    EXPECT_TRUE(q3.programming->down());
    EXPECT_FALSE(t.app.reading.statusDisplayEnabled);

    // A view switch leaves the caption alone; the next mode switch counts the S2 panels now on screen.
    t.app.model.userClick("DVBS2");
    EXPECT_EQ(caption(), kLoadCaption);
    // Now the S2 panels are on screen and none is in programming mode, so the caption turns to
    // read even though the hidden q3 stays down.
    ASSERT_TRUE(click(t.app.window.s2(2).readOnly));
    EXPECT_EQ(caption(), kReadCaption);
    EXPECT_TRUE(repetitionAllowed());
    EXPECT_TRUE(q3.programming->down());
}

TEST_F(PanelModes, ModeSwitchStopsRepeatedReading) {
    ASSERT_TRUE(t.app.model.userClick("RadioButton1"));
    ASSERT_TRUE(t.app.repetitionTimer->enabled());
    ASSERT_TRUE(click(t.app.window.qpsk(2).programming));
    EXPECT_FALSE(t.app.repetitionTimer->enabled());
    EXPECT_TRUE(t["RadioButton2"].checked());
    EXPECT_FALSE(t["RadioButton1"].checked());
    EXPECT_FALSE(t.app.model.userClick("RadioButton1"));  // not while a panel is in programming mode
    // No send in 5000 ms shows that the repetition timer really stopped.
    t.advance(5000);
    EXPECT_TRUE(t.env.network.sent.empty());
}

TEST_F(PanelModes, ProgrammingARecordWithItsIfOffLimitsWarns) {
    ChannelPanel& p = show(Family::S2, 1);
    // Record 0 of channel 1 gets an input frequency of 15000, which the switch flags with the
    // warning colour and text.
    t.app.state.channels.at(1, 0).InputFrequency = 15000;
    ASSERT_TRUE(click(p.programming));
    EXPECT_EQ(p.freqBox->colour(), channel::kIfWarningColour);
    EXPECT_EQ(t["Label41"].text(), channel::kIfWarning);
}

TEST_F(PanelModes, PowerButtonsOnlyColourTheLamp) {
    for (ChannelPanel* pp : allPanels()) {
        ChannelPanel& p = show(pp->family, pp->channel);
        SCOPED_TRACE(p.panel->name());
        ASSERT_TRUE(click(p.standby));
        // Standby releases the power-on button and only recolours the lamp.
        EXPECT_FALSE(p.powerOn->down());
        EXPECT_EQ(p.powerLamp->colour(), kStandbyLamp);
        ASSERT_TRUE(click(p.powerOn));
        EXPECT_EQ(p.powerLamp->colour(), kPowerOnLamp);
    }
    EXPECT_TRUE(t.env.network.sent.empty());
}

TEST_F(PanelModes, AutoSearchingLocksTheSymbolRate) {
    for (int ch = 1; ch <= 4; ++ch) {
        ChannelPanel& p = show(Family::S2, ch);
        SCOPED_TRACE(ch);
        // The first click enables the symbol-rate box, and the second disables it again.
        ASSERT_TRUE(click(p.autoSearch));
        EXPECT_TRUE(p.symbolBox->enabled());
        ASSERT_TRUE(click(p.autoSearch));
        EXPECT_FALSE(p.symbolBox->enabled());
    }
}

}  // namespace
}  // namespace vm
