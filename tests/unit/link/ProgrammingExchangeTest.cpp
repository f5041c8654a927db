/*
 * Drives the three-step programming exchange against the simulated device: Enable On, then the
 * program buffer as records (Load Data), then Enable Off, each sent 20 ms after the
 * acknowledgement of the step before. The tests check the states passed through, the bytes sent
 * and what the device ends up holding. They also check which comment each failure leaves: an
 * acknowledgement of the wrong length, one that never comes, or a send that fails.
 */
#include "LinkFixture.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

// A QPSK record for channel 1 as the record builder lays it out: program mode, a name, IF and symbol rate.
void putQpskRecord(Bytes& program, const std::string& name, int ifMHz, int symbolRate) {
    // Fills channel 1's 250-byte slot at the start of the buffer. IF and symbol rate are
    // big-endian 16-bit values, so 1200 becomes 0x04, 0xB0 and 30000 becomes 0x75, 0x30. The name
    // takes 50 space-padded bytes from offset 70.
    std::uint8_t* r = program.data();
    std::fill(r, r + 250, 0);
    r[0] = 5;
    r[1] = 0x15;
    r[2] = 0x30;
    r[54] = static_cast<std::uint8_t>(ifMHz >> 8);
    r[55] = static_cast<std::uint8_t>(ifMHz);
    r[56] = static_cast<std::uint8_t>(symbolRate >> 8);
    r[57] = static_cast<std::uint8_t>(symbolRate);
    r[58] = 0x29;  // 10600
    r[59] = 0x68;
    r[69] = 3;
    std::fill(r + 70, r + 120, ' ');
    std::copy(name.begin(), name.end(), r + 70);
}

class ProgrammingExchange : public LinkTest {
protected:
    void open() { request(ExchangeState::EnableOn); }
    std::vector<Bytes> requestsSent() {
        std::vector<Bytes> out;
        for (const auto& s : t.env.network.sent)
            if (s.toAddress == kDevice) out.push_back(s.data);
        return out;
    }
};

// advance(0) delivers the Enable On acknowledgement. Each later step goes out 20 ms after the
// acknowledgement before it. The records datagram is 1042 bytes: a 42-byte head, then the buffer's
// first 1000 bytes.
TEST_F(ProgrammingExchange, ThreeAcknowledgedStepsProgramTheDevice) {
    auto& sim = device();
    putQpskRecord(app.programming.buffer(), "Velmaren One", 1200, 30000);
    fillMemos();
    open();
    t.advance(0);
    EXPECT_FALSE(memoEmpty(Family::Qpsk, 1));  // not yet: the memos go when the records are sent
    t.advance(20);
    EXPECT_EQ(app.link.state(), ExchangeState::LoadData);
    EXPECT_TRUE(memoEmpty(Family::Qpsk, 1));
    t.advance(20);
    EXPECT_EQ(app.link.state(), ExchangeState::EnableOff);
    t.advance(20);
    EXPECT_EQ(comment(), "Device programming process succesfully!");
    EXPECT_EQ(app.link.state(), ExchangeState::EnableOff);

    const std::vector<Bytes> sent = requestsSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], requests::enableOn());
    ASSERT_EQ(sent[1].size(), 1042u);
    EXPECT_TRUE(std::equal(sent[1].begin() + 42, sent[1].end(), app.programming.buffer().begin()));
    EXPECT_EQ(sent[2], requests::enableOff());
    EXPECT_EQ(sim.device.boards[0].nameText(), "Velmaren One");
    EXPECT_EQ(sim.device.boards[0].symbolRateKs, 30000);
    EXPECT_FALSE(sim.device.programmingEnabled);
}

struct BadAckCase {
    const char* step;
    sim::RequestKind faulty;
    ExchangeState endState;
    const char* text;
};

// One simulator serves all cases and gets a fresh fault on one request kind each time. The
// exchange stops in the state whose acknowledgement had the wrong length, with the socket
// released.
TEST_F(ProgrammingExchange, AnAcknowledgementOfTheWrongLengthEndsTheExchangeWhereItIs) {
    const BadAckCase cases[] = {
        {"Enable On", sim::RequestKind::EnableOn, ExchangeState::EnableOn, "Unknown message ! (Size Error)"},
        {"Load Data", sim::RequestKind::LoadData, ExchangeState::LoadData, "Unknown message ! (Size Error)"},
        {"Enable Off", sim::RequestKind::EnableOff, ExchangeState::EnableOff, "Device Programming process aborted !"},
    };
    auto& sim = device();
    for (const auto& c : cases) {
        sim.fault = {sim::FaultKind::WrongLength, c.faulty, 1, 500};
        open();
        t.advance(1000);
        EXPECT_EQ(app.link.state(), c.endState) << c.step;
        EXPECT_EQ(comment(), c.text) << c.step;
        EXPECT_FALSE(app.link.active()) << c.step;
    }
}

TEST_F(ProgrammingExchange, AMissingAcknowledgementGivesTheReadingNoAnswerText) {
    sim::SimConfig config;
    config.fault = {sim::FaultKind::NoAnswer, sim::RequestKind::LoadData, -1, 500};
    device(config);
    open();
    t.advance(20);
    EXPECT_EQ(app.link.state(), ExchangeState::LoadData);
    // Load Data goes out at 20 ms under the 300 ms reading timer, so the timer is still running at
    // 319 ms and fires at 320.
    t.advance(299);
    EXPECT_TRUE(app.link.readingTimer().enabled());
    t.advance(1);
    EXPECT_EQ(comment(), texts::kNoAnswerReading);
    EXPECT_EQ(app.link.state(), ExchangeState::LoadData);
}

TEST_F(ProgrammingExchange, ASendFailureOfTheRecordsIsReportedAndTheNoAnswerTextFollows) {
    device();
    open();
    t.advance(0);
    // Sends fail only from here on, so Enable On has already gone out and the records are the
    // first send to fail.
    t.env.network.failSends = "no route";
    t.advance(20);
    EXPECT_EQ(app.link.state(), ExchangeState::LoadData);
    EXPECT_EQ(comment(), texts::kCommError);
    t.advance(300);
    EXPECT_EQ(comment(), texts::kNoAnswerReading);
}

}  // namespace
}  // namespace vm::test
