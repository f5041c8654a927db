/*
 * Drives the channel panels' drop-down, choice and load handlers through the started fixture, then
 * checks the record, the boxes, the memo and the comment line Label41. Each test puts a family on
 * screen with showRecord and writes records straight into the application state. It then fires
 * user events through the model or calls the panel operations, so the handlers read the record of
 * the panel whose selection was set. The expected values follow the accepted IF range of 950 to
 * 2150 MHz and the fixed LNB list 9750, 10000, 10600, 10750 MHz, with a user value as the fifth
 * item.
 */
#include "control/ChannelOps.h"
#include "ChannelFixture.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::ChannelTest;
// The handlers give this colour to a box whose values put the IF outside the accepted range; the
// tests check that colours::kField replaces it once the values are accepted or the list is
// refilled.
constexpr int kWarn = channel::kIfWarningColour;
constexpr int kEdited = 61680;  // a field typed into and not yet applied

TEST_F(ChannelTest, LnbListHasTheFixedItemsAndTheLimitedUserValue) {
    struct Case {
        std::int32_t user;
        const char* fifth;
    };
    // The user value is shown as it is from 0 up to 40000. Above 40000 the fifth item shows 10000
    // and below 0 it shows 0: 40001 and 45000 both give " 10000 MHz", and -5 gives " 0 MHz".
    const Case cases[] = {{10800, " 10800 MHz"}, {40000, " 40000 MHz"}, {40001, " 10000 MHz"},
                          {45000, " 10000 MHz"}, {0, " 0 MHz"},         {-5, " 0 MHz"}};
    Component& box = *t.app.window.qpsk(1).lnbBox;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        record(1, 8).UserLnbFrequency = c.user;
        // The box is set to the warning colour first, so the colour check below proves that
        // filling the list resets it.
        box.setColour(kWarn);
        t.app.panels.fillLnbList(1, 8, box);
        EXPECT_EQ(box.items(),
                  (std::vector<std::string>{"  9750 MHz", " 10000 MHz", " 10600 MHz", " 10750 MHz", c.fifth}));
        EXPECT_EQ(box.colour(), colours::kField);
        // Only the displayed item is limited; the stored user value, such as 45000, stays as it
        // was.
        EXPECT_EQ(record(1, 8).UserLnbFrequency, c.user);
    }
}

TEST_F(ChannelTest, DropDownsListTheSelectedRecordOfTheirOwnPanel) {
    ChannelPanel& s2 = showRecord(3, Family::S2, 4);
    // The QPSK panel of the same channel selects record 0, so the 11300 in the S2 list can only
    // come from record 4, the S2 panel's own selection.
    t.app.panels.setMemoryIndex(3, Family::Qpsk, 0);
    record(3, 4).UserLnbFrequency = 11300;
    // Records 0 to 9 get 11000, 11100 up to 11900, so the frequency list has one item per record,
    // in record order.
    for (int m = 0; m < 10; ++m) record(3, m).InputFrequency = 11000 + 100 * m;
    s2.freqBox->setColour(kWarn);

    // Dropping down a list also refills it and resets the warning colour, as the check on
    // freqBox's colour shows.
    ASSERT_TRUE(t.app.model.userDropDown(s2.lnbBox->name()));
    EXPECT_EQ(s2.lnbBox->items().at(4), " 11300 MHz");
    ASSERT_TRUE(t.app.model.userDropDown(s2.freqBox->name()));
    ASSERT_EQ(s2.freqBox->items().size(), 10u);
    EXPECT_EQ(s2.freqBox->items().front(), " 11000 MHz");
    EXPECT_EQ(s2.freqBox->items().at(9), " 11900 MHz");
    EXPECT_EQ(s2.freqBox->colour(), colours::kField);
}

TEST_F(ChannelTest, ChoosingARecordWritesTheMemoLineAndLoadsIt) {
    ChannelPanel& q = showRecord(2, Family::Qpsk, 1);
    t.app.panels.setMemoryIndex(2, Family::S2, 3);
    ChannelMemory& r = record(2, 7);
    // Record 7 holds LNB selector 3 and FEC selector 3. Selector 3 is the 10750 MHz LNB, so the IF
    // is 11750 - 10750 = 1000, inside the accepted range, and the comment line reads "Comment:".
    r = {"News Feed", 3, 10800, 11750, 0, 30000, 3, 0};
    // Edited colour on two fields and stale memo lines, all of which loading the record must
    // replace.
    q.symbolBox->setColour(kEdited);
    q.nameEdit->setColour(kEdited);
    q.memo->setLines({"old", "lines"});

    ASSERT_TRUE(t.app.model.userDropDown(q.freqBox->name()));
    // Choosing item 7 stores 7 as the frequency box's tag, replaces the memo with one line naming
    // the record, and loads every field from it.
    ASSERT_TRUE(t.app.model.userChoose(q.freqBox->name(), 7));

    EXPECT_EQ(q.freqBox->tag(), 7);
    EXPECT_EQ(t.app.window.s2(2).freqBox->tag(), 3);  // the S2 panel keeps its own selection
    EXPECT_EQ(q.memo->lines(), (std::vector<std::string>{" Selected Memory:  M7"}));
    EXPECT_EQ(q.symbolBox->colour(), colours::kField);
    EXPECT_EQ(q.nameEdit->colour(), colours::kField);
    EXPECT_EQ(q.nameEdit->text(), "News Feed");
    EXPECT_EQ(q.lnbBox->itemIndex(), 3);
    EXPECT_EQ(q.lnbBox->text(), " 10750 MHz");
    EXPECT_EQ(q.symbolBox->text(), "   30000  kS/s");
    EXPECT_EQ(q.fecBox->itemIndex(), 3);
    EXPECT_EQ(q.fecBox->text(), "     5/6");
    EXPECT_EQ(q.freqBox->text(), " 11750 MHz");
    EXPECT_EQ(r.IfFrequency, 1000);
    EXPECT_EQ(q.ifLabel->text(), "Satellite IF Frequency: 1000 MHz");
    EXPECT_EQ(t["Label41"].text(), "Comment:");
}

// An S2 panel warns like a QPSK one but has no IF label; the QPSK panel of the channel is left alone.
TEST_F(ChannelTest, ChoosingARecordOnAnS2PanelWarnsWithoutIfText) {
    ChannelPanel& s2 = showRecord(1, Family::S2, 0);
    const ChannelPanel& q = t.app.window.qpsk(1);
    // Captured before the choice, so the test can show that the QPSK IF label is not rewritten.
    const std::string qpskLabel = q.ifLabel->text();
    record(1, 2) = {"Sport", 0, 10800, 13000, 0, 22000, 5, 0};  // IF 3250: warned

    ASSERT_TRUE(t.app.model.userDropDown(s2.freqBox->name()));
    ASSERT_TRUE(t.app.model.userChoose(s2.freqBox->name(), 2));

    EXPECT_EQ(s2.freqBox->tag(), 2);
    // The QPSK panel of channel 1 keeps the selection 1 it had after start.
    EXPECT_EQ(q.freqBox->tag(), 1);
    EXPECT_EQ(s2.memo->lines(), (std::vector<std::string>{" Selected Memory:  M2"}));
    EXPECT_EQ(s2.nameEdit->text(), "Sport");
    EXPECT_EQ(s2.lnbBox->text(), "  9750 MHz");
    EXPECT_EQ(s2.symbolBox->text(), "   22000  kS/s");
    EXPECT_EQ(s2.freqBox->text(), " 13000 MHz");
    // LNB selector 0 is 9750 MHz: 13000 - 9750 = 3250, above 2150. Both the frequency box and the
    // LNB box therefore take the warning colour, and the comment line asks for a change.
    EXPECT_EQ(record(1, 2).IfFrequency, 3250);
    EXPECT_EQ(s2.freqBox->colour(), kWarn);
    EXPECT_EQ(s2.lnbBox->colour(), kWarn);
    EXPECT_EQ(t["Label41"].text(), "Please change the Channel Frequency or LNB Frequency !");
    EXPECT_EQ(q.ifLabel->text(), qpskLabel);
}

TEST_F(ChannelTest, LoadingARecordWithSelectorsOffTheListsShowsNoChoice) {
    ChannelPanel& q = showRecord(1, Family::Qpsk, 5);
    // Selector 9 is past the five LNB items and selector 6 is past the six FEC items. Both boxes
    // show no choice and empty text, replacing what was set just before. With no LNB the IF is
    // stored as 0 and warned.
    record(1, 5).LnbSelector = 9;
    record(1, 5).FecSelector = 6;
    q.lnbBox->setText(" 10600 MHz");
    q.fecBox->setItemIndex(2);
    t.app.panels.loadChannelMemory(1, Family::Qpsk);
    EXPECT_EQ(q.lnbBox->itemIndex(), -1);
    EXPECT_EQ(q.lnbBox->text(), "");
    EXPECT_EQ(q.fecBox->itemIndex(), -1);
    EXPECT_EQ(q.fecBox->text(), "");
    EXPECT_EQ(record(1, 5).IfFrequency, 0);
    EXPECT_EQ(q.lnbBox->colour(), kWarn);
}

TEST_F(ChannelTest, ChoosingAnLnbStoresTheSelectorAndRecomputes) {
    for (Family f : {Family::Qpsk, Family::S2}) {
        SCOPED_TRACE(static_cast<int>(f));
        ChannelPanel& p = showRecord(2, f, 6);
        record(2, 6).InputFrequency = 12000;
        record(2, 6).UserLnbFrequency = 10800;
        ASSERT_TRUE(t.app.model.userDropDown(p.lnbBox->name()));
        // Item 0 is 9750 MHz: 12000 - 9750 = 2250, which is 100 above the 2150 limit, so the LNB
        // box is warned.
        ASSERT_TRUE(t.app.model.userChoose(p.lnbBox->name(), 0));
        EXPECT_EQ(record(2, 6).LnbSelector, 0);
        EXPECT_EQ(record(2, 6).IfFrequency, 2250);
        EXPECT_EQ(p.lnbBox->colour(), kWarn);
        // Item 4 is the user value 10800: 12000 - 10800 = 1200 is accepted, so the warning colour
        // is reset and the comment line returns to "Comment:".
        ASSERT_TRUE(t.app.model.userChoose(p.lnbBox->name(), 4));
        EXPECT_EQ(record(2, 6).LnbSelector, 4);
        EXPECT_EQ(record(2, 6).IfFrequency, 1200);
        EXPECT_EQ(p.lnbBox->colour(), colours::kField);
        EXPECT_EQ(t["Label41"].text(), "Comment:");
    }
}

TEST_F(ChannelTest, ChoosingAFecStoresItAndNothingElse) {
    ChannelPanel& q = showRecord(3, Family::Qpsk, 9);
    t.app.window.commentLine().setText("Something earlier");
    record(3, 9).InputFrequency = 15000;  // would warn if the IF were recomputed
    // Only the selector of the selected record 9 changes; record 8 keeps 0. The comment line keeps
    // its earlier text and the frequency box is not warned, which shows the IF was not recomputed.
    ASSERT_TRUE(t.app.model.userChoose(q.fecBox->name(), 5));
    EXPECT_EQ(record(3, 9).FecSelector, 5);
    EXPECT_EQ(record(3, 8).FecSelector, 0);
    EXPECT_EQ(t["Label41"].text(), "Something earlier");
    EXPECT_EQ(q.freqBox->colour(), colours::kField);
}

// A choice event that arrives with nothing chosen must not store an index of -1 or select record -1.
TEST_F(ChannelTest, ASelectEventWithoutAChoiceChangesNothing) {
    ChannelPanel& q = showRecord(1, Family::Qpsk, 4);
    const ChannelMemory before = record(1, 4);
    q.memo->setLines({"kept"});
    // Each box loses its choice and gets a raw Select event, the same event a user choice raises,
    // without going through userChoose.
    for (Component* box : {q.lnbBox, q.freqBox, q.fecBox}) {
        box->setItemIndex(-1);
        t.app.model.fire(box->name(), Event::Select);
    }
    // The tag still names record 4, and the memo and the selectors are untouched.
    EXPECT_EQ(q.freqBox->tag(), 4);
    EXPECT_EQ(q.memo->lines(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(record(1, 4).LnbSelector, before.LnbSelector);
    EXPECT_EQ(record(1, 4).FecSelector, before.FecSelector);
}

TEST_F(ChannelTest, EveryPanelHasItsBoxHandlers) {
    for (int ch = 1; ch <= 4; ++ch) {
        for (Family f : {Family::Qpsk, Family::S2}) {
            const ChannelPanel& p = t.app.window.panel(f, ch);
            EXPECT_TRUE(t.app.model.hasHandler(p.lnbBox->name(), Event::DropDown)) << p.lnbBox->name();
            EXPECT_TRUE(t.app.model.hasHandler(p.lnbBox->name(), Event::Select)) << p.lnbBox->name();
            EXPECT_TRUE(t.app.model.hasHandler(p.freqBox->name(), Event::DropDown)) << p.freqBox->name();
            EXPECT_TRUE(t.app.model.hasHandler(p.freqBox->name(), Event::Select)) << p.freqBox->name();
        }
        // Only the QPSK panel's FEC box is checked, because S2 panels have no fecBox.
        EXPECT_TRUE(t.app.model.hasHandler(t.app.window.qpsk(ch).fecBox->name(), Event::Select));
    }
}

}  // namespace
}  // namespace vm
