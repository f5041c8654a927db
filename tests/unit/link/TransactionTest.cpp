/*
 * Drives the device link on the test clock against a simulated device and checks when each
 * exchange ends and how. A request arms the general or the reading timer. A reply may shorten that
 * wait or leave it at its full 300 ms, and expiry without a reply writes a no-answer text and
 * clears memos. Send failures, the 5000 ms reset hold, the two-step output selection, the activity
 * lamp and the hooks that announce a reply and the end of the wait are each traced in
 * milliseconds.
 */
#include "LinkFixture.h"
#include "control/GeneralControls.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

// Raw colour values the lamps are compared against, lit and out.
constexpr int kLampLit = 2154560;
constexpr int kLampOff = 13689056;

// At 299 ms the timer still runs and the memos are untouched. At 300 ms the general no-answer text
// appears, the state stays Query and every memo of both families is emptied.
TEST_F(LinkTest, AQueryWithNoDeviceEndsAfter300MsWithTheGeneralNoAnswerText) {
    fillMemos();
    request(ExchangeState::Query);
    t.advance(299);
    EXPECT_TRUE(app.link.generalTimer().enabled());
    EXPECT_FALSE(memoEmpty(Family::Qpsk, 1));
    t.advance(1);
    EXPECT_EQ(comment(), "Not found device !    Device answer not received !");
    EXPECT_EQ(app.link.state(), ExchangeState::Query);
    EXPECT_FALSE(app.link.generalTimer().enabled());
    for (int ch = 1; ch <= 4; ++ch) {
        EXPECT_TRUE(memoEmpty(Family::Qpsk, ch));
        EXPECT_TRUE(memoEmpty(Family::S2, ch));
    }
}

// The 25-byte reply is in after 1 ms, yet the interval stays 300, so the query ends only at 300
// ms, with memos cleared and no no-answer text.
TEST_F(LinkTest, AQueryAnsweredWaitsItsFullIntervalThenClearsTheMemos) {
    auto& sim = device();
    fillMemos();
    request(ExchangeState::Query);
    t.advance(1);
    EXPECT_EQ(app.link.replyLength(), 25u);
    EXPECT_EQ(app.link.generalTimer().interval(), 300);
    t.advance(299);
    EXPECT_FALSE(app.link.generalTimer().enabled());
    EXPECT_FALSE(app.link.active());
    EXPECT_NE(comment(), texts::kNoAnswerGeneral);
    EXPECT_TRUE(memoEmpty(Family::S2, 4));
    EXPECT_EQ(sim.counters.of(sim::RequestKind::Query), 1);
}

// The simulator answers 400 ms late, so the no-answer text comes at 300 ms. By 500 ms the reply
// has been sent, but the link's buffer still holds no bytes.
TEST_F(LinkTest, AReplyAfterItsTimerFiredIsNotReceived) {
    sim::SimConfig late;
    late.fault.kind = sim::FaultKind::Late;
    late.fault.lateMs = 400;
    auto& sim = device(late);
    request(ExchangeState::Query);
    t.advance(300);
    EXPECT_EQ(comment(), texts::kNoAnswerGeneral);
    t.advance(200);
    EXPECT_EQ(sim.counters.replies, 1);
    EXPECT_EQ(app.link.replyLength(), 0u);
    EXPECT_EQ(app.link.reply()[0], 0);
}

// Expected no-answer text per state: the general text has four spaces before "Device", the reading
// and programming text three.
struct SendFailureCase {
    const char* what;
    ExchangeState state;
    bool reading;
    const char* noAnswer;
};

TEST_F(LinkTest, ASendFailureIsReportedAndTheNoAnswerTextFollows) {
    const SendFailureCase cases[] = {
        {"general control", ExchangeState::Query, false, "Not found device !    Device answer not received !"},
        {"reading", ExchangeState::ReadRequested, true, "Not found device !   Device answer not received !"},
        {"programming", ExchangeState::EnableOn, true, "Not found device !   Device answer not received !"},
    };
    device();
    for (const auto& c : cases) {
        // Set again each round, before the request, so that every state's send fails.
        t.env.network.failSends = "network is unreachable";
        request(c.state);
        EXPECT_EQ(comment(), "Communication Error !  Check IP Address and Cable !") << c.what;
        // The error text is held for the full wait, and only the timer's expiry replaces it.
        t.advance(299);
        EXPECT_EQ(comment(), texts::kCommError) << c.what;
        t.advance(1);
        EXPECT_EQ(comment(), c.noAnswer) << c.what;
        EXPECT_EQ(app.link.state(), c.state) << c.what;
    }
    // With forced failures cleared, an address that names no host still ends in the communication
    // error.
    t.env.network.failSends.clear();
    app.link.deviceAddress = "no.such.host";
    request(ExchangeState::Query);
    EXPECT_EQ(comment(), texts::kCommError);
}

TEST_F(LinkTest, AResetHoldsTheWindowDisabledFor5000Ms) {
    auto& sim = device();
    fillMemos();
    // What the Reset button leaves behind.
    app.link.setState(ExchangeState::Reset);
    app.link.forgetReply();
    app.link.send(requests::reset(0));
    app.link.deactivate();
    t["FormQ"].setEnabled(false);
    t["Panel25"].setColour(255);
    arm(app.link.generalTimer(), 5000);

    // One millisecond short, the window is still disabled; the device has counted the reset and
    // sent no reply.
    t.advance(4999);
    EXPECT_FALSE(t["FormQ"].enabled());
    EXPECT_EQ(t["Panel25"].colour(), 255);
    EXPECT_EQ(sim.counters.of(sim::RequestKind::Reset), 1);
    EXPECT_EQ(sim.counters.replies, 0);
    t.advance(1);
    EXPECT_TRUE(t["FormQ"].enabled());
    EXPECT_EQ(t["Panel25"].colour(), kLampOff);
    EXPECT_EQ(comment(), "Reset process finished !");
    EXPECT_TRUE(memoEmpty(Family::Qpsk, 2));
    EXPECT_FALSE(app.link.generalTimer().enabled());
}

TEST_F(LinkTest, SetOutputSendsStepTwo20MsAfterTheFirstReply) {
    auto& sim = device();
    app.general.setSelectedOutput(4);  // Out 3
    request(ExchangeState::SetOutputStep1);
    t.advance(1);  // the reply is in and Timer1 shortened
    // Step 1 is answered at once, and that reply cuts the general timer to 20 ms instead of 300.
    EXPECT_EQ(app.link.generalTimer().interval(), 20);
    t.advance(19);
    EXPECT_EQ(app.link.state(), ExchangeState::SetOutputStep2);
    // The fake network records traffic in both directions, so index 2 is the step-2 request, after
    // step 1 and its reply.
    ASSERT_GE(t.env.network.sent.size(), 3u);  // step 1, its reply, step 2 (and its reply)
    EXPECT_EQ(t.env.network.sent[2].data, requests::setOutputStep2(4));
    EXPECT_TRUE(app.link.active());
    // Step 2 waits its full 300 ms before the success text appears; the simulated device then
    // holds selector 4.
    t.advance(300);
    EXPECT_EQ(comment(), "Output Selector setting process successfully !");
    EXPECT_EQ(sim.device.outputSelector, 4);
}

TEST_F(LinkTest, GeneralControlsEndWithTheirSuccessTexts) {
    device();
    const struct {
        ExchangeState state;
        Bytes request;
        const char* text;
    } cases[] = {
        {ExchangeState::TransportStreamOff, requests::doNotSendTs(0), "Switched off transport stream transmitting !"},
        {ExchangeState::StoreOutputSelector, requests::storeOutputSelector(), "Store Output Selector Position process succesfully !"},
    };
    // Each control waits the full 300 ms and then shows its own success text.
    for (const auto& c : cases) {
        request(c.state);
        t.advance(300);
        EXPECT_EQ(comment(), c.text);
    }
}

TEST_F(LinkTest, AStatusReplyIsEvaluated20MsAfterItArrives) {
    device();
    request(ExchangeState::ReadRequested);
    // Advancing by zero delivers the pending reply: the state becomes StatusArrived with 1032
    // bytes, and evaluation follows 20 ms later.
    t.advance(0);
    EXPECT_EQ(app.link.state(), ExchangeState::StatusArrived);
    EXPECT_EQ(app.link.replyLength(), 1032u);
    t.advance(20);
    EXPECT_FALSE(app.link.readingTimer().enabled());
    EXPECT_FALSE(app.link.active());
    EXPECT_NE(comment(), texts::kNoAnswerReading);
}

TEST_F(LinkTest, NoStatusReplyClearsTheWholeStatusAreaOfTheBuffer) {
    // An earlier long reply left bytes everywhere, including the last eight of a status reply.
    app.link.storeReply(Bytes(DeviceLink::kReplyBufferSize, 0xAA));
    app.state.families = {Family::Qpsk, Family::S2, Family::Qpsk, Family::S2};
    fillMemos();
    request(ExchangeState::ReadRequested);
    t.advance(300);
    EXPECT_EQ(comment(), "Not found device !   Device answer not received !");
    EXPECT_EQ(app.link.state(), ExchangeState::ReadRequested);
    const Bytes& rx = app.link.reply();
    // Exactly the first 1032 bytes are zeroed; byte 1032 keeps its 0xAA.
    EXPECT_EQ(std::count(rx.begin(), rx.begin() + 1032, 0xAA), 0);
    EXPECT_EQ(rx[1032], 0xAA);
    // Each channel is redrawn with the page of its last known family, and that page's memo cleared.
    EXPECT_TRUE(memoEmpty(Family::Qpsk, 1));
    EXPECT_FALSE(memoEmpty(Family::S2, 1));
    EXPECT_TRUE(memoEmpty(Family::S2, 2));
    EXPECT_FALSE(memoEmpty(Family::Qpsk, 2));
}

TEST_F(LinkTest, TheActivityLampGoesOut400MsAfterItWasLit) {
    app.lamp.on();
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);
    // The lamp is lit at 0 and again at 200, but the second call does not restart the count, so
    // the lamp goes out at 400 ms, not 600.
    t.advance(200);
    app.lamp.on();  // an enabled timer keeps its count
    t.advance(199);
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);
    t.advance(1);
    EXPECT_EQ(t["Panel24"].colour(), kLampOff);
    EXPECT_FALSE(app.lampTimer->enabled());
}

}  // namespace
}  // namespace vm::test

namespace vm::test {

// The window holds its painting between these two: a read's cleared panels and its answer are painted
// together. A hook that fired too early, too late or not at all would paint twice or hold for ever.
TEST_F(LinkTest, AReplyExpectedSoonIsAnnouncedAndTheEndOfTheWaitFollows) {
    std::vector<std::string> calls;
    app.link.onReplyExpected = [&] { calls.push_back("expected"); };
    // Records whether a timer is still enabled when the hook runs, which would show the end of the
    // wait being announced before the timers stopped.
    app.link.onWaitOver = [&] {
        calls.push_back(app.link.readingTimer().enabled() || app.link.generalTimer().enabled() ? "over while waiting"
                                                                                             : "over");
    };
    device();
    request(ExchangeState::ReadRequested);
    // The announcement is made while the request is sent, before any time passes.
    EXPECT_EQ(calls, std::vector<std::string>{"expected"});
    t.advance(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"expected", "over"}));

    // Unanswered: the wait ends with the no-answer handling.
    calls.clear();
    // No simulated device answers at this address, so the read runs to its 300 ms expiry.
    app.link.deviceAddress = "127.0.0.3";
    request(ExchangeState::ReadRequested);
    t.advance(299);
    EXPECT_EQ(calls, std::vector<std::string>{"expected"});
    t.advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"expected", "over"}));
    EXPECT_EQ(comment(), texts::kNoAnswerReading);
}

TEST_F(LinkTest, OnlyRequestsWhoseReplyShortensTheWaitAreAnnounced) {
    int expected = 0, over = 0;
    app.link.onReplyExpected = [&] { ++expected; };
    app.link.onWaitOver = [&] { ++over; };
    device();
    // A query waits its full 300 ms whatever comes back.
    request(ExchangeState::Query);
    // A query's reply leaves the wait at 300 ms, so the reply is never announced, yet the end of
    // the wait still calls onWaitOver.
    t.advance(300);
    EXPECT_EQ(expected, 0);
    EXPECT_EQ(over, 1);
    // Setting the output is two requests: the wait is over only after the second.
    request(ExchangeState::SetOutputStep1);
    // Step 1's reply is announced. After 20 ms step 2 is out and the wait is not yet over; it ends
    // only after step 2's full 300 ms.
    t.advance(20);
    EXPECT_EQ(app.link.state(), ExchangeState::SetOutputStep2);
    EXPECT_EQ(expected, 1);
    EXPECT_EQ(over, 1);
    t.advance(300);
    EXPECT_EQ(over, 2);
}

}  // namespace vm::test
