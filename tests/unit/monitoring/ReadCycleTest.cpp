/*
 * Runs whole status reads against a scripted peer on the fake network. Button10 starts a single
 * read, and RadioButton1 starts a repetition that reads first at 200 ms and then every 2000 ms.
 * Before sending, the panels on screen are reset and the request arms the 300 ms reading timer. A
 * 1032-byte reply is evaluated 20 ms later, and its family marks choose which panel each channel
 * shows. A panel on screen in programming mode blocks the read, a reply of another length changes
 * nothing, and silence or a failed send ends at 300 ms with the panels redrawn from zeros.
 */
#include "unit/monitoring/MonitoringFixture.h"

namespace vm {
namespace {

using test::MonitoringTest;
using test::StatusReply;

// Raw colour values for the lamp lit and out, an empty field and the gauge bar.
constexpr int kLampLit = 2154560, kLampOff = 13689056, kField = 14213344, kGaugeBar = 16747660;

TEST_F(MonitoringTest, FamilyMarksChooseEachChannelsPanel) {
    answerWith(withMarks(200, 100, 200, 100));
    ASSERT_TRUE(app.model.userClick("Button10"));
    // The peer answers at once, and the reply is evaluated after 20 ms.
    t.advance(20);
    ASSERT_EQ(peer->received.size(), 1u);
    EXPECT_EQ(peer->received[0], requests::readData());

    EXPECT_EQ(comment(), "Comment:");
    EXPECT_TRUE(qpskShown(1) && !s2Shown(1));
    EXPECT_TRUE(s2Shown(2) && !qpskShown(2));
    EXPECT_TRUE(qpskShown(3) && !s2Shown(3));
    EXPECT_TRUE(s2Shown(4) && !qpskShown(4));
    // Only the panel shown for a channel is enabled; the other family's panel is hidden and
    // disabled.
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_EQ(app.window.qpsk(ch).panel->enabled(), qpskShown(ch)) << ch;
        EXPECT_EQ(app.window.s2(ch).panel->enabled(), s2Shown(ch)) << ch;
    }
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::S2, Family::Qpsk, Family::S2}));
    // The View check marks follow channel 1, which is QPSK here.
    EXPECT_TRUE(t["DVBS1"].checked());
    EXPECT_FALSE(t["DVBS2"].checked());
    // Each panel got its own family's page.
    EXPECT_EQ(t["Memo1"].lines().size(), 7u);
    EXPECT_EQ(t["Memo6"].lines().size(), 19u);
    EXPECT_EQ(t["Memo3"].lines().size(), 7u);
    EXPECT_EQ(t["Memo8"].lines().size(), 19u);
}

TEST_F(MonitoringTest, MarkAbove160IsQpskAnd160IsS2) {
    // At the boundary, 160 and 0 give S2 while 161 and 255 give QPSK, so a mark must be strictly
    // above 160.
    answerWith(withMarks(160, 161, 0, 255));
    app.model.userClick("Button10");
    t.advance(20);
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::S2, Family::Qpsk, Family::S2, Family::Qpsk}));
    EXPECT_TRUE(s2Shown(1) && qpskShown(2) && s2Shown(3) && qpskShown(4));
    EXPECT_FALSE(t["DVBS1"].checked());
    EXPECT_TRUE(t["DVBS2"].checked());
    // Only channel 1 sets the View check marks.
    answerWith(withMarks(161, 160, 160, 160));
    app.model.userClick("Button10");
    t.advance(20);
    EXPECT_TRUE(t["DVBS1"].checked());
    EXPECT_FALSE(t["DVBS2"].checked());
}

TEST_F(MonitoringTest, ReadFromDeviceResetsTheVisiblePanelsBeforeSending) {
    ChannelPanel& q = app.window.qpsk(1);
    ChannelPanel& s = app.window.s2(2);
    // Channel 2 shows its S2 panel, so QPSK 1 and S2 2 are the panels on screen; QPSK 2 is hidden
    // and must keep its memo.
    app.view.showFamily(2, Family::S2);
    for (ChannelPanel* p : {&q, &s}) {
        p->nameEdit->setText("name");
        p->nameEdit->setColour(1);
        p->memo->setLines({"old"});
        p->gauge->setProgress(-30);
        p->gauge->setBarColour(2);
        p->lnbBox->setStyle(BoxStyle::EditableList);
        p->lnbBox->setText("lnb");
        p->lnbBox->setColour(3);
        p->freqBox->setStyle(BoxStyle::EditableList);
        p->freqBox->setText("freq");
        p->symbolBox->setText("sr");
        p->symbolBox->setColour(4);
        p->indicator1->setColour(5);
        p->signalLabel->setText("Programming Mode");
        p->signalLabel->setLeft(52);
    }
    q.fecBox->setStyle(BoxStyle::PickList);
    q.fecBox->setText("     3/4");
    q.ifLabel->setText("Satellite IF Frequency: 1400 MHz");
    q.indicator2->setColour(6);
    app.window.qpsk(2).memo->setLines({"hidden panel keeps this"});
    app.reading.statusDisplayEnabled = false;

    // No time passes after the click, so everything below is checked before any reply could
    // arrive.
    app.model.userClick("Button10");

    for (ChannelPanel* p : {&q, &s}) {
        EXPECT_EQ(p->nameEdit->text(), "");
        EXPECT_EQ(p->nameEdit->colour(), kField);
        EXPECT_TRUE(p->memo->lines().empty());
        // Both gauges are reset towards 10, but the S2 gauge's range ends at 0, so it holds 0.
        EXPECT_EQ(p->gauge->progress(), p == &q ? 10 : 0);  // the S2 gauge stops at 0
        EXPECT_EQ(p->gauge->barColour(), kGaugeBar);
        for (Component* box : {p->lnbBox, p->freqBox}) {
            EXPECT_EQ(box->style(), BoxStyle::PlainField);
            EXPECT_EQ(box->text(), "");
            EXPECT_EQ(box->colour(), kField);
        }
        EXPECT_EQ(p->symbolBox->text(), "");
        EXPECT_EQ(p->symbolBox->colour(), kField);
        EXPECT_EQ(p->indicator1->colour(), kLampOff);
        EXPECT_EQ(p->signalLabel->text(), "Signal Strength");
        EXPECT_EQ(p->signalLabel->left(), 62);
    }
    EXPECT_EQ(q.fecBox->style(), BoxStyle::PlainField);
    EXPECT_EQ(q.fecBox->text(), "");
    EXPECT_EQ(q.ifLabel->text(), "Satellite IF Frequency:");
    EXPECT_EQ(q.indicator2->colour(), kLampOff);
    EXPECT_EQ(app.window.qpsk(2).memo->lines(), std::vector<std::string>{"hidden panel keeps this"});

    // The read turns the status display back on and leaves the buffer empty with the reading timer
    // armed for 300 ms.
    EXPECT_TRUE(app.reading.statusDisplayEnabled);
    EXPECT_EQ(app.link.state(), ExchangeState::ReadRequested);
    EXPECT_EQ(app.link.replyLength(), 0u);
    EXPECT_EQ(t.env.network.sent.back().data, requests::readData());
    EXPECT_TRUE(app.link.readingTimer().enabled());
    EXPECT_EQ(app.link.readingTimer().interval(), 300);
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);
    EXPECT_EQ(readRequests(), 1);
}

TEST_F(MonitoringTest, APanelOnScreenInProgrammingModeStopsTheRead) {
    app.window.qpsk(2).memo->setLines({"editing"});
    // QPSK 2 is on screen by default, so its programming button being down blocks the read.
    app.window.qpsk(2).programming->setDown(true);
    app.reading.statusDisplayEnabled = false;
    app.model.userClick("Button10");
    EXPECT_EQ(readRequests(), 0);
    EXPECT_EQ(app.window.qpsk(2).memo->lines(), std::vector<std::string>{"editing"});
    EXPECT_FALSE(app.reading.statusDisplayEnabled);
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);  // the lamp lights for either branch
}

TEST_F(MonitoringTest, AHiddenPanelInProgrammingModeDoesNotStopTheRead) {
    app.window.s2(3).programming->setDown(true);  // QPSK 3 is on screen
    app.model.userClick("Button10");
    EXPECT_EQ(readRequests(), 1);
}

TEST_F(MonitoringTest, RepetitionReadsAfter200MsThenEvery2000Ms) {
    answerWith(withMarks(200, 200, 100, 100));
    ASSERT_TRUE(app.model.userClick("RadioButton1"));
    EXPECT_TRUE(t["RadioButton1"].checked());
    EXPECT_FALSE(t["RadioButton2"].checked());
    EXPECT_FALSE(t["Button10"].enabled());
    EXPECT_FALSE(app.model.userClick("Button10"));

    // With repetition on, nothing is sent at 199 ms, the first read goes at 200 ms and its reply
    // is evaluated by 220 ms.
    t.advance(199);
    EXPECT_EQ(readRequests(), 0);
    t.advance(1);
    EXPECT_EQ(readRequests(), 1);
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);
    t.advance(20);
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::Qpsk, Family::S2, Family::S2}));
    // At 2199 ms there is still one read, and the second goes at 2200, 2000 ms after the first.
    // Another 4000 ms brings reads at 4200 and 6200, four in all.
    t.advance(1979);
    EXPECT_EQ(readRequests(), 1);
    t.advance(1);
    EXPECT_EQ(readRequests(), 2);
    t.advance(4000);
    EXPECT_EQ(readRequests(), 4);

    // Single mode re-enables Button10 and stops the timer, so no reads follow in the next 10 s.
    ASSERT_TRUE(app.model.userClick("RadioButton2"));
    EXPECT_TRUE(t["RadioButton2"].checked());
    EXPECT_FALSE(t["RadioButton1"].checked());
    EXPECT_TRUE(t["Button10"].enabled());
    EXPECT_FALSE(app.repetitionTimer->enabled());
    t.advance(10000);
    EXPECT_EQ(readRequests(), 4);
}

TEST_F(MonitoringTest, RepetitionKeepsTryingWhenTheDeviceIsSilent) {
    ASSERT_TRUE(app.model.userClick("RadioButton1"));
    // The first read, at 200 ms, times out at 500 ms; the second still goes at 2200 ms.
    t.advance(200 + 300);
    EXPECT_EQ(comment(), "Not found device !   Device answer not received !");
    t.advance(2000);
    EXPECT_EQ(readRequests(), 2);
}

TEST_F(MonitoringTest, StoppingRepeatedReadingLeavesSingleMode) {
    app.model.userClick("RadioButton1");
    // Repetition is stopped before the first read at 200 ms, so no request is ever sent.
    app.reading.stopRepeatedReading();
    EXPECT_FALSE(app.repetitionTimer->enabled());
    EXPECT_TRUE(t["RadioButton2"].checked());
    EXPECT_FALSE(t["RadioButton1"].checked());
    EXPECT_TRUE(t["Button10"].enabled());
    t.advance(5000);
    EXPECT_EQ(readRequests(), 0);
}

TEST_F(MonitoringTest, StatusDisplayOffStillSwitchesFamiliesButLeavesContents) {
    StatusReply r = withMarks(100, 200, 100, 200);
    // Block 1 carries a name at offset 195, so any update of the stored record would show.
    r.text(1, 195, "from device");
    answerWith(r);
    app.reading.statusDisplayEnabled = false;
    for (int ch = 1; ch <= 4; ++ch) {
        app.window.qpsk(ch).memo->setLines({"q"});
        app.window.s2(ch).memo->setLines({"s"});
    }
    app.window.s2(1).nameEdit->setText("being edited");
    const std::string storedName = app.state.channels.at(1, 0).ChannelName;
    app.model.userClick("RadioButton1");
    // The first read goes at 200 ms and is evaluated at 220 ms.
    t.advance(220);
    EXPECT_EQ(readRequests(), 1);
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::S2, Family::Qpsk, Family::S2, Family::Qpsk}));
    EXPECT_TRUE(s2Shown(1) && qpskShown(2));
    EXPECT_TRUE(t["DVBS2"].checked());
    // With the status display off only the family choice changes; the memos, the edited name and
    // the stored record all stay.
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_EQ(app.window.qpsk(ch).memo->lines(), std::vector<std::string>{"q"});
        EXPECT_EQ(app.window.s2(ch).memo->lines(), std::vector<std::string>{"s"});
    }
    EXPECT_EQ(app.window.s2(1).nameEdit->text(), "being edited");
    EXPECT_EQ(app.state.channels.at(1, 0).ChannelName, storedName);
}

TEST_F(MonitoringTest, AReplyOfTheWrongLengthKeepsThePanels) {
    answerWith(withMarks(200, 200, 200, 200));
    app.model.userClick("Button10");
    t.advance(20);
    ASSERT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::Qpsk, Family::Qpsk, Family::Qpsk}));
    const auto memo1 = t["Memo1"].lines();

    // One byte short and one byte over both give the size error, while families, visibility and
    // Memo1 stay as the previous good reply left them.
    for (std::size_t length : {1031u, 1033u}) {
        answerWith(withMarks(100, 100, 100, 100).resize(length));
        // requestStatus starts the read directly, without the Button10 click.
        app.reading.requestStatus();
        t.advance(20);
        EXPECT_EQ(comment(), "Unknown message ! (Size Error)") << length;
        EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::Qpsk, Family::Qpsk, Family::Qpsk})) << length;
        EXPECT_TRUE(qpskShown(1)) << length;
        EXPECT_EQ(t["Memo1"].lines(), memo1) << length;
    }
}

TEST_F(MonitoringTest, NoAnswerRedrawsEveryPanelFromZerosAndClearsTheMemos) {
    // Channel 3 shows S2, and records 0 of channels 1 and 3 hold a symbol rate, so the redraw from
    // zeros shows on both.
    app.view.showFamily(3, Family::S2);
    app.state.channels.at(1, 0).SymbolRate = 27500;
    app.state.channels.at(3, 0).SymbolRate = 27500;
    t["Memo1"].setLines({"old"});
    app.model.userClick("Button10");
    t.advance(299);
    EXPECT_NE(comment(), "Not found device !   Device answer not received !");
    t.advance(1);
    EXPECT_EQ(comment(), "Not found device !   Device answer not received !");
    // Families follow the panels already on screen: channel 3 stays S2 and the others QPSK.
    EXPECT_TRUE(qpskShown(1) && s2Shown(3));  // visibility is not changed
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::Qpsk, Family::S2, Family::Qpsk}));
    for (int ch = 1; ch <= 4; ++ch) {
        ChannelPanel& p = app.panels.panelOnScreen(ch);
        EXPECT_TRUE(p.memo->lines().empty()) << ch;
        EXPECT_EQ(p.freqBox->text(), "    0 MHz") << ch;
        EXPECT_EQ(p.powerLamp->colour(), 2999891) << ch;
    }
    // Gauge1, Label8 and Panel35 hold the values that an all-zero status produces.
    EXPECT_EQ(t["Gauge1"].progress(), 128);
    EXPECT_EQ(t["Label8"].text(), "Satellite IF Frequency:  0 MHz");
    EXPECT_EQ(t["Panel35"].colour(), 2113784);
    // The no-answer handling writes zero into the stored records as well, and the state stays
    // ReadRequested.
    EXPECT_EQ(app.state.channels.at(1, 0).SymbolRate, 0);
    EXPECT_EQ(app.state.channels.at(3, 0).SymbolRate, 0);
    EXPECT_EQ(app.link.state(), ExchangeState::ReadRequested);
}

TEST_F(MonitoringTest, ASendFailureIsReportedAndTheNoAnswerPathFollows) {
    t.env.network.failSends = "network unreachable";
    app.model.userClick("Button10");
    EXPECT_EQ(comment(), "Communication Error !  Check IP Address and Cable !");
    // The failed send leaves the reading timer running, so the no-answer text still follows at 300
    // ms.
    EXPECT_TRUE(app.link.readingTimer().enabled());
    t.advance(300);
    EXPECT_EQ(comment(), "Not found device !   Device answer not received !");
}

}  // namespace
}  // namespace vm
