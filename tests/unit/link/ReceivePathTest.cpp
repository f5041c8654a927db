#include "LinkFixture.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

struct StateCase {
    int state;
    bool accepted;
    int timer1After;  // interval of Timer1 (armed at 300) after the reply
    int timer4After;  // interval of Timer4 (armed at 300) after the reply
    int stateAfter;
};

class ReceiveByState : public LinkTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReceiveByState, CopiesOrIgnoresAndShortensTheWait) {
    const StateCase& c = GetParam();
    app.Socket.pendingAddress = kDevice;
    app.CommState = c.state;
    app.Socket.RxLength = 0;
    arm(*app.Timer1, 300);
    arm(*app.Timer4, 300);
    receive(ktNetReply(25, 0x33));
    EXPECT_EQ(app.Socket.RxLength, c.accepted ? 25u : 0u);
    EXPECT_EQ(app.Socket.RxBuffer[10], c.accepted ? 0x33 : 0x00);
    EXPECT_EQ(app.Timer1->interval(), c.timer1After);
    EXPECT_EQ(app.Timer4->interval(), c.timer4After);
    EXPECT_EQ(app.CommState, c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(States, ReceiveByState,
                         ::testing::Values(StateCase{0, false, 300, 300, 0}, StateCase{1, false, 300, 300, 1},
                                           StateCase{10, true, 300, 300, 10}, StateCase{20, true, 20, 300, 20},
                                           StateCase{21, true, 300, 300, 21}, StateCase{30, true, 300, 300, 30},
                                           StateCase{40, true, 300, 300, 40}, StateCase{100, true, 300, 20, 101},
                                           StateCase{101, false, 300, 300, 101}, StateCase{200, true, 300, 20, 200},
                                           StateCase{210, true, 300, 20, 210}, StateCase{220, true, 300, 20, 220},
                                           StateCase{55, false, 300, 300, 55}));

TEST_F(LinkTest, AShortReplyOverwritesOnlyItsOwnLength) {
    app.Socket.pendingAddress = kDevice;
    app.CommState = 10;
    receive(ktNetReply(1032, 0x11));
    receive(ktNetReply(10, 0x22));
    EXPECT_EQ(app.Socket.RxLength, 10u);
    EXPECT_EQ(app.Socket.RxBuffer[9], 0x22);
    EXPECT_EQ(app.Socket.RxBuffer[10], 0x11);
    EXPECT_EQ(app.Socket.RxBuffer[1031], 0x11);
    EXPECT_EQ(app.Socket.RxBuffer.size(), 6400u);
}

TEST_F(LinkTest, AStatusReplyIsKeptWhenASecondArrives) {
    app.Socket.pendingAddress = kDevice;
    app.CommState = 100;
    receive(ktNetReply(1032, 0x11));
    receive(ktNetReply(25, 0x22));
    EXPECT_EQ(app.CommState, 101);
    EXPECT_EQ(app.Socket.RxLength, 1032u);
    EXPECT_EQ(app.Socket.RxBuffer[10], 0x11);
}

TEST_F(LinkTest, DatagramsThatAreNotTheDevicesReplyAreDropped) {
    app.Socket.pendingAddress = kDevice;
    app.CommState = 10;
    const Bytes ddtoip = bytesOf("DDToIP_Dravelonix_Con and more bytes");
    const struct {
        const char* what;
        Bytes data;
        std::string from;
    } cases[] = {
        {"DDToIP magic", ddtoip, kDevice},
        {"five bytes of the magic", bytesOf("KT-Ne"), kDevice},
        {"empty", Bytes{}, kDevice},
        {"lower-case magic", bytesOf("kt-net and the rest"), kDevice},
        {"another host on the network", ktNetReply(25), "127.0.0.3"},
        {"the default device address", ktNetReply(25), "10.123.13.101"},
        {"our own request looped back", ktNetReply(18), "127.0.0.1"},
    };
    for (const auto& c : cases) {
        receive(c.data, c.from);
        EXPECT_EQ(app.Socket.RxLength, 0u) << c.what;
        EXPECT_EQ(app.Socket.RxBuffer[0], 0) << c.what;
    }
    receive(ktNetReply(25), "127.000.000.002");  // the same address, written otherwise
    EXPECT_EQ(app.Socket.RxLength, 25u);
}

TEST_F(LinkTest, ADatagramLongerThanTheBufferGrowsIt) {
    app.Socket.pendingAddress = kDevice;
    app.CommState = 10;
    receive(ktNetReply(7000, 0x44));
    EXPECT_EQ(app.Socket.RxLength, 7000u);
    ASSERT_EQ(app.Socket.RxBuffer.size(), 7000u);
    EXPECT_EQ(app.Socket.RxBuffer[6999], 0x44);
    receive(ktNetReply(25, 0x55));
    EXPECT_EQ(app.Socket.RxBuffer.size(), 7000u);  // never shrunk
}

TEST_F(LinkTest, WithNobodyAtTheAddressOurOwnRequestComesBackAndIsDropped) {
    // Nothing bound on 127.0.0.2: the request lands on our own command socket, bound to all addresses.
    request(10, requests::query(), *app.Timer1);
    EXPECT_TRUE(app.Socket.active());
    t.advance(0);
    EXPECT_EQ(app.Socket.RxLength, 0u);
    t.advance(300);
    EXPECT_EQ(comment(), texts::kNoAnswerGeneral);
    EXPECT_FALSE(app.Socket.active());
}

TEST_F(LinkTest, TheCommandSocketIsActiveOnlyWhileATransactionRuns) {
    EXPECT_FALSE(app.Socket.active());
    request(100, requests::readData(), *app.Timer4);
    ASSERT_TRUE(app.Socket.active());
    // A second request while active leaves the socket as it is.
    std::string error;
    EXPECT_TRUE(app.Socket.activate(&error)) << error;
    EXPECT_TRUE(sendTxMessage(app));
    t.advance(300);
    EXPECT_FALSE(app.Socket.active());
    ASSERT_EQ(t.env.network.sent.size(), 2u);
    EXPECT_EQ(t.env.network.sent[0].toAddress, kDevice);
    EXPECT_EQ(t.env.network.sent[0].toPort, 56922);
    EXPECT_EQ(t.env.network.sent[0].fromPort, 56922);
}

}  // namespace
}  // namespace vm::test
