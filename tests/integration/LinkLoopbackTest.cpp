// The link against the simulated device over real loopback UDP and real timers.
#include "LoopbackFixture.h"
#include "link/Requests.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

// Reads a big-endian 16-bit value at an offset: bytes 0x0D 0x85 give 3461. The caller must keep at
// + 1 inside the reply.
int be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// The first two identity numbers come back as big-endian words at offsets 16 and 18 of the 25-byte
// identification reply, and the simulator counts exactly one query.
TEST_F(Loopback, AQueryIsAnsweredWithTheDevicesIdentification) {
    sim::SimConfig config;
    config.identity = {3461, 1234, 2, 7};
    auto& sim = startDevice(config);
    request(ExchangeState::Query);
    ASSERT_TRUE(waitForEnd(app->link.generalTimer()));
    EXPECT_EQ(app->link.replyLength(), 25u);
    EXPECT_EQ(be16(app->link.reply(), 16), 3461);
    EXPECT_EQ(be16(app->link.reply(), 18), 1234);
    EXPECT_NE(comment(), texts::kNoAnswerGeneral);
    EXPECT_EQ(sim.counters.of(sim::RequestKind::Query), 1);
}

// The families alternate S2 and QPSK. The byte opening each status block, at 32 + 250·k, is
// expected to be at most 160 for the S2 slots and above 160 for the QPSK slots.
TEST_F(Loopback, AReadDataBringsTheFourStatusBlocks) {
    sim::SimConfig config;
    config.families = {sim::SlotFamily::S2, sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::Qpsk};
    startDevice(config);
    request(ExchangeState::ReadRequested);
    ASSERT_TRUE(waitForEnd(app->link.readingTimer()));
    EXPECT_EQ(app->link.state(), ExchangeState::StatusArrived);
    ASSERT_EQ(app->link.replyLength(), 1032u);
    const Bytes& rx = app->link.reply();
    EXPECT_LE(rx[32], 160);
    EXPECT_GT(rx[282], 160);
    EXPECT_LE(rx[532], 160);
    EXPECT_GT(rx[782], 160);
    EXPECT_NE(comment(), texts::kSizeError);
}

TEST_F(Loopback, TheThreeStepProgrammingExchangeReachesTheDevice) {
    auto& sim = startDevice();
    // The buffer holds four 250-byte records, and only channel 1 is filled. Its symbol rate sits
    // at offsets 56–57 and its name, padded with spaces, in bytes 70 to 119.
    Bytes& r = app->programming.buffer();
    std::fill(r.begin(), r.begin() + 1000, 0);
    for (int ch = 2; ch <= 4; ++ch) r[static_cast<std::size_t>(ch - 1) * 250] = 4;  // read-only panels
    r[0] = 7;  // program and store channel 1
    r[1] = 0x15;
    r[2] = 0x30;
    r[56] = 0x75, r[57] = 0x30;  // 30000 kS/s
    const std::string name = "Loopback channel";
    std::fill(r.begin() + 70, r.begin() + 120, ' ');
    std::copy(name.begin(), name.end(), r.begin() + 70);

    request(ExchangeState::EnableOn);
    // The three-step exchange ends in EnableOff with the reading timer stopped. Each step must
    // reach the simulator exactly once, and one record must be applied.
    ASSERT_TRUE(waitUntil([&] { return app->link.state() == ExchangeState::EnableOff && !app->link.readingTimer().enabled(); }, 3000));
    EXPECT_EQ(comment(), "Device programming process succesfully!");
    EXPECT_EQ(sim.counters.of(sim::RequestKind::EnableOn), 1);
    EXPECT_EQ(sim.counters.of(sim::RequestKind::LoadData), 1);
    EXPECT_EQ(sim.counters.of(sim::RequestKind::EnableOff), 1);
    EXPECT_EQ(sim.device.recordsApplied, 1);

    // A following read shows the programmed values. Channel 1's block starts at offset 32 of the
    // status reply, so its symbol rate is at 32 + 56 and its name at 32 + 70.
    request(ExchangeState::ReadRequested);
    ASSERT_TRUE(waitForEnd(app->link.readingTimer()));
    ASSERT_EQ(app->link.replyLength(), 1032u);
    const Bytes& rx = app->link.reply();
    EXPECT_EQ(be16(rx, 32 + 56), 30000);
    EXPECT_EQ(std::string(rx.begin() + 32 + 70, rx.begin() + 32 + 70 + name.size()), name);
}

TEST_F(Loopback, WithoutADeviceOurOwnLoopedBackRequestIsNotTakenForAReply) {
    // With no simulator listening, the link must still time out with an empty reply and the
    // not-found text.
    request(ExchangeState::Query);
    ASSERT_TRUE(waitForEnd(app->link.generalTimer()));
    EXPECT_EQ(app->link.replyLength(), 0u);
    EXPECT_EQ(comment(), "Not found device !    Device answer not received !");
}

TEST_F(Loopback, AKtNetDatagramFromAnotherHostIsDropped) {
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.3"), 0));
    request(ExchangeState::Query);
    const Bytes fake = sim::SimDevice().identificationReply(0, 0);
    stranger.writeDatagram(reinterpret_cast<const char*>(fake.data()), static_cast<qint64>(fake.size()),
                           QHostAddress("127.0.0.1"), port);
    ASSERT_TRUE(waitForEnd(app->link.generalTimer()));
    EXPECT_EQ(app->link.replyLength(), 0u);
    EXPECT_EQ(comment(), texts::kNoAnswerGeneral);
}

// The expected outcome of one fault: the comment text, the reply length the link keeps, and how
// many replies the simulator sent.
struct FaultCase {
    sim::FaultKind kind;
    sim::RequestKind on;
    const char* comment;       // the comment line afterwards; empty: not a failure text
    std::size_t rxLength;
    int repliesSent;
};

class LoopbackFault : public Loopback, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LoopbackFault, TheProgramCopesWithTheDeviceMisbehaving) {
    const FaultCase& c = GetParam();
    sim::SimConfig config;
    config.fault = {c.kind, c.on, -1, 1000};
    auto& sim = startDevice(config);
    // Faults on ReadData are exercised through a read and the reading timer; all others go through
    // a query and the general timer.
    const bool reading = c.on == sim::RequestKind::ReadData;
    Timer& timer = reading ? app->link.readingTimer() : app->link.generalTimer();
    request(reading ? ExchangeState::ReadRequested : ExchangeState::Query);
    ASSERT_TRUE(waitForEnd(timer));
    // The exchange has already timed out when the late reply is sent. Waiting for that reply, plus
    // 50 ms, shows it is not taken afterwards.
    if (c.kind == sim::FaultKind::Late) {
        ASSERT_TRUE(waitUntil([&] { return sim.counters.replies == 1; }, 3000));
        runFor(50);  // time for the late reply to arrive, had anyone been listening
    }
    // This wait's result is not asserted; the replies count checked below still confirms that both
    // copies were sent.
    if (c.kind == sim::FaultKind::Duplicate) waitUntil([&] { return sim.counters.replies == 2; }, 1000);
    EXPECT_EQ(app->link.replyLength(), c.rxLength) << sim::faultName(c.kind);
    if (*c.comment) EXPECT_EQ(comment(), c.comment) << sim::faultName(c.kind);
    else {
        EXPECT_NE(comment(), texts::kNoAnswerGeneral);
        EXPECT_NE(comment(), texts::kSizeError);
    }
    EXPECT_EQ(sim.counters.replies, c.repliesSent);
}

// Examples: WrongLength on a read keeps 1031 bytes and gives the size error, while a duplicate
// read reply leaves the normal 1032-byte result with two replies sent.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoopbackFault,
    ::testing::Values(
        FaultCase{sim::FaultKind::NoAnswer, sim::RequestKind::Query, texts::kNoAnswerGeneral, 0, 0},
        FaultCase{sim::FaultKind::Late, sim::RequestKind::Query, texts::kNoAnswerGeneral, 0, 1},
        FaultCase{sim::FaultKind::WrongLength, sim::RequestKind::ReadData, texts::kSizeError, 1031, 1},
        FaultCase{sim::FaultKind::Duplicate, sim::RequestKind::ReadData, "", 1032, 2},
        FaultCase{sim::FaultKind::Garbage, sim::RequestKind::Query, texts::kNoAnswerGeneral, 0, 1},
        // An identification reply too short for its fields is not read over what the buffer kept.
        FaultCase{sim::FaultKind::WrongLength, sim::RequestKind::Query, texts::kSizeError, 24, 1},
        // The device answers from its command port: a reply from another of its address's ports is not its own.
        FaultCase{sim::FaultKind::OtherPort, sim::RequestKind::Query, texts::kNoAnswerGeneral, 0, 1}));

}  // namespace
}  // namespace vm::test
