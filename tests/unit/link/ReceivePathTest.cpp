/*
 * Feeds datagrams straight into the link's receive path and checks what is kept. It covers which
 * exchange states take a reply into the buffer, and whether that cuts the general timer (Timer1)
 * or the reading timer (Timer4) to 20 ms. It also covers how the buffer is overwritten and grown,
 * and which payloads, senders and ports are dropped. The last two tests send real requests on the
 * fake network and watch the command socket open and close with the exchange.
 */
#include "LinkFixture.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

struct StateCase {
    ExchangeState state;
    bool accepted;
    int timer1After;  // interval of Timer1 (armed at 300) after the reply
    int timer4After;  // interval of Timer4 (armed at 300) after the reply
    ExchangeState stateAfter;
};

class ReceiveByState : public LinkTest, public ::testing::WithParamInterface<StateCase> {};

// pendingAddress names the sender whose replies count. forgetReply empties the buffer, so a
// rejected datagram shows as length 0 and a zero byte. Byte 10 lies past the six-byte magic, so it
// is a fill byte.
TEST_P(ReceiveByState, CopiesOrIgnoresAndShortensTheWait) {
    const StateCase& c = GetParam();
    app.link.pendingAddress = kDevice;
    app.link.setState(c.state);
    app.link.forgetReply();
    arm(app.link.generalTimer(), 300);
    arm(app.link.readingTimer(), 300);
    receive(ktNetReply(25, 0x33));
    EXPECT_EQ(app.link.replyLength(), c.accepted ? 25u : 0u);
    EXPECT_EQ(app.link.reply()[10], c.accepted ? 0x33 : 0x00);
    EXPECT_EQ(app.link.generalTimer().interval(), c.timer1After);
    EXPECT_EQ(app.link.readingTimer().interval(), c.timer4After);
    EXPECT_EQ(app.link.state(), c.stateAfter);
}

using S = ExchangeState;
// Idle, Reset and StatusArrived take nothing. SetOutputStep1 cuts Timer1, while the read and the
// three programming states cut Timer4. Only ReadRequested moves on, to StatusArrived.
INSTANTIATE_TEST_SUITE_P(States, ReceiveByState,
                         ::testing::Values(StateCase{S::Idle, false, 300, 300, S::Idle}, StateCase{S::Reset, false, 300, 300, S::Reset},
                                           StateCase{S::Query, true, 300, 300, S::Query}, StateCase{S::SetOutputStep1, true, 20, 300, S::SetOutputStep1},
                                           StateCase{S::SetOutputStep2, true, 300, 300, S::SetOutputStep2}, StateCase{S::TransportStreamOff, true, 300, 300, S::TransportStreamOff},
                                           StateCase{S::StoreOutputSelector, true, 300, 300, S::StoreOutputSelector}, StateCase{S::ReadRequested, true, 300, 20, S::StatusArrived},
                                           StateCase{S::StatusArrived, false, 300, 300, S::StatusArrived}, StateCase{S::EnableOn, true, 300, 20, S::EnableOn},
                                           StateCase{S::LoadData, true, 300, 20, S::LoadData}, StateCase{S::EnableOff, true, 300, 20, S::EnableOff}));

// Only the first 10 bytes are overwritten. Bytes 10 to 1031 still hold the earlier 1032-byte
// reply, and the buffer keeps its 6400 bytes.
TEST_F(LinkTest, AShortReplyOverwritesOnlyItsOwnLength) {
    app.link.pendingAddress = kDevice;
    app.link.setState(ExchangeState::Query);
    receive(ktNetReply(1032, 0x11));
    receive(ktNetReply(10, 0x22));
    EXPECT_EQ(app.link.replyLength(), 10u);
    EXPECT_EQ(app.link.reply()[9], 0x22);
    EXPECT_EQ(app.link.reply()[10], 0x11);
    EXPECT_EQ(app.link.reply()[1031], 0x11);
    EXPECT_EQ(app.link.reply().size(), 6400u);
}

// The first reply moves the link to StatusArrived, and that state takes nothing, so the 1032-byte
// status stays.
TEST_F(LinkTest, AStatusReplyIsKeptWhenASecondArrives) {
    app.link.pendingAddress = kDevice;
    app.link.setState(ExchangeState::ReadRequested);
    receive(ktNetReply(1032, 0x11));
    receive(ktNetReply(25, 0x22));
    EXPECT_EQ(app.link.state(), ExchangeState::StatusArrived);
    EXPECT_EQ(app.link.replyLength(), 1032u);
    EXPECT_EQ(app.link.reply()[10], 0x11);
}

// Dropped are payloads without the full, case-sensitive six-byte magic, and proper replies from
// another host or port. Only the four cases of the latter kind produce a discard line.
TEST_F(LinkTest, DatagramsThatAreNotTheDevicesReplyAreDropped) {
    app.link.pendingAddress = kDevice;
    app.link.setState(ExchangeState::Query);
    const Bytes ddtoip = bytesOf("DDToIP_Dravelonix_Con and more bytes");
    std::vector<std::string> discarded;
    app.link.onDiscard = [&](const std::string& line) { discarded.push_back(line); };
    const int otherPort = app.link.commandPort + 1;
    const struct {
        const char* what;
        Bytes data;
        std::string from;
        int port = -1;
    } cases[] = {
        {"DDToIP magic", ddtoip, kDevice},
        {"five bytes of the magic", bytesOf("KT-Ne"), kDevice},
        {"empty", Bytes{}, kDevice},
        {"lower-case magic", bytesOf("kt-net and the rest"), kDevice},
        {"another host on the network", ktNetReply(25), "127.0.0.3"},
        {"the default device address", ktNetReply(25), "10.123.13.101"},
        {"our own request looped back", ktNetReply(18), "127.0.0.1"},
        {"the device's address, another port", ktNetReply(25), kDevice, otherPort},
    };
    for (const auto& c : cases) {
        receive(c.data, c.from, c.port);
        EXPECT_EQ(app.link.replyLength(), 0u) << c.what;
        EXPECT_EQ(app.link.reply()[0], 0) << c.what;
    }
    // Those of the protocol from elsewhere are told of, one line each.
    ASSERT_EQ(discarded.size(), 4u);
    EXPECT_EQ(discarded.back(), "reply from 127.0.0.2:" + std::to_string(otherPort) +
                                    " discarded: not the device's 127.0.0.2:" + std::to_string(app.link.commandPort));
    // Leading zeros do not make it another sender: the two addresses compare as equal.
    receive(ktNetReply(25), "127.000.000.002");  // the same address, written otherwise
    EXPECT_EQ(app.link.replyLength(), 25u);
}

// A 7000-byte datagram enlarges the 6400-byte buffer to fit it exactly.
TEST_F(LinkTest, ADatagramLongerThanTheBufferGrowsIt) {
    app.link.pendingAddress = kDevice;
    app.link.setState(ExchangeState::Query);
    receive(ktNetReply(7000, 0x44));
    EXPECT_EQ(app.link.replyLength(), 7000u);
    ASSERT_EQ(app.link.reply().size(), 7000u);
    EXPECT_EQ(app.link.reply()[6999], 0x44);
    receive(ktNetReply(25, 0x55));
    EXPECT_EQ(app.link.reply().size(), 7000u);  // never shrunk
}

// The looped-back request comes from our own address and is dropped. The 300 ms general timer then
// runs out with the general no-answer text, and the socket closes.
TEST_F(LinkTest, WithNobodyAtTheAddressOurOwnRequestComesBackAndIsDropped) {
    // Nothing bound on 127.0.0.2: the request lands on our own command socket, bound to all addresses.
    request(ExchangeState::Query);
    EXPECT_TRUE(app.link.active());
    t.advance(0);
    EXPECT_EQ(app.link.replyLength(), 0u);
    t.advance(300);
    EXPECT_EQ(comment(), texts::kNoAnswerGeneral);
    EXPECT_FALSE(app.link.active());
}

// Both the request's datagram and the explicit send leave from the command port to the same port
// on the device. The socket closes when the 300 ms timer ends the read.
TEST_F(LinkTest, TheCommandSocketIsActiveOnlyWhileATransactionRuns) {
    EXPECT_FALSE(app.link.active());
    request(ExchangeState::ReadRequested);
    ASSERT_TRUE(app.link.active());
    // A second request while active leaves the socket as it is.
    std::string error;
    EXPECT_TRUE(app.link.activate(&error)) << error;
    EXPECT_TRUE(app.link.send(requests::readData()));
    t.advance(300);
    EXPECT_FALSE(app.link.active());
    ASSERT_EQ(t.env.network.sent.size(), 2u);
    EXPECT_EQ(t.env.network.sent[0].toAddress, kDevice);
    EXPECT_EQ(t.env.network.sent[0].toPort, 56922);
    EXPECT_EQ(t.env.network.sent[0].fromPort, 56922);
}

}  // namespace
}  // namespace vm::test
