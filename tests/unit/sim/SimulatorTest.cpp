#include "link/Requests.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Simulator.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

#include <gtest/gtest.h>

namespace vm::sim {
namespace {

// A requester on 127.0.0.1:56922 and the simulator on 127.0.0.2:56922, on virtual time.
class SimulatorOnNetwork : public ::testing::Test {
protected:
    SimulatorOnNetwork() {
        // Collects every datagram delivered to the client, in arrival order.
        client->onDatagram = [this](const Datagram& d) { received.push_back(d); };
        std::string error;
        EXPECT_TRUE(client->bind("127.0.0.1", 56922, &error)) << error;
    }
    // Replaces any earlier simulator; `send` relies on `start` having run first so that something
    // listens on 127.0.0.2.
    Simulator& start(SimConfig config = {}) {
        sim = std::make_unique<Simulator>(network, clock, config);
        std::string error;
        EXPECT_TRUE(sim->start(&error)) << error;
        return *sim;
    }
    void send(const Bytes& request) {
        std::string error;
        ASSERT_TRUE(client->sendTo(request, "127.0.0.2", 56922, &error)) << error;
        // Delivers the datagram and lets the simulator's immediate reply through; replies with a
        // delay still need `clock.advance`.
        clock.runPending();
    }

    // Declaration order matters: `network` takes `clock` and `client` is made from `network`, so
    // each must follow what it uses.
    VirtualClock clock;
    FakeNetwork network{clock};
    std::unique_ptr<DatagramSocket> client = network.createSocket();
    std::vector<Datagram> received;
    std::unique_ptr<Simulator> sim;
};

TEST_F(SimulatorOnNetwork, RepliesGoBackToTheRequesterFromTheCommandPort) {
    auto& s = start();
    send(requests::query());
    send(requests::readData());
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].data.size(), 25u);
    EXPECT_EQ(received[1].data.size(), 1032u);
    for (const Datagram& d : received) {
        EXPECT_EQ(d.sourceAddress, "127.0.0.2");
        EXPECT_EQ(d.sourcePort, 56922);
    }
    // `network.sent` logs every datagram, so those not from the simulator are skipped.
    for (const auto& sent : network.sent) {
        if (sent.fromAddress != "127.0.0.2") continue;
        EXPECT_EQ(sent.toAddress, "127.0.0.1");
        EXPECT_EQ(sent.toPort, 56922);
    }
    EXPECT_EQ(s.counters.datagrams, 2);
    EXPECT_EQ(s.counters.replies, 2);
    EXPECT_EQ(s.counters.of(RequestKind::ReadData), 1);
}

// Non-request text and the magic with an unknown code both get no reply and are counted as
// ignored.
TEST_F(SimulatorOnNetwork, DatagramsThatAreNoRequestAreIgnoredAndCounted) {
    auto& s = start();
    send(bytesOf("GET / HTTP/1.0"));
    send(bytesOf("KT-Net\x7F\x7F what"));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(s.counters.ignored, 2);
}

// With 3000 ms of silence, a query at 2999 ms goes unanswered and one at 3000 ms is answered.
// `unanswered` counts 2: the reset, which has no reply, and the silent query.
TEST_F(SimulatorOnNetwork, AResetMakesItSilentForAWhile) {
    SimConfig config;
    config.resetSilenceMs = 3000;
    auto& s = start(config);
    send(requests::reset(0));
    EXPECT_TRUE(received.empty());
    clock.advance(2999);
    send(requests::query());
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(s.silent());
    clock.advance(1);
    send(requests::query());
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(s.counters.unanswered, 2);
}

struct FaultCase {
    FaultKind kind;
    std::size_t replies;    // datagrams the requester gets for one Read Data
    std::size_t length;     // of the first
    bool magic;             // the first begins "KT-Net"
    bool fromCommandPort;   // the first comes from 56922
};

// Combines the network fixture with one FaultCase per instance.
class FaultPlay : public SimulatorOnNetwork, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultPlay, ReadDataUnderEachFault) {
    const FaultCase& c = GetParam();
    SimConfig config;
    config.fault.kind = c.kind;
    start(config);
    send(requests::readData());
    // The 1000 ms advance lets a delayed reply arrive before replies are counted.
    clock.advance(1000);
    ASSERT_EQ(received.size(), c.replies) << faultName(c.kind);
    if (c.replies == 0) return;
    const Datagram& d = received.front();
    EXPECT_EQ(d.data.size(), c.length);
    EXPECT_EQ(textOf(Bytes(d.data.begin(), d.data.begin() + 6)) == "KT-Net", c.magic);
    EXPECT_EQ(d.sourcePort == 56922, c.fromCommandPort);
    EXPECT_EQ(d.sourceAddress, "127.0.0.2");
}

// WrongLength is one byte short, Duplicate sends the reply twice, Garbage keeps the length but not
// the magic, and OtherPort keeps the address but not port 56922.
INSTANTIATE_TEST_SUITE_P(Faults, FaultPlay,
                         ::testing::Values(FaultCase{FaultKind::None, 1, 1032, true, true},
                                           FaultCase{FaultKind::NoAnswer, 0, 0, false, false},
                                           FaultCase{FaultKind::Late, 1, 1032, true, true},
                                           FaultCase{FaultKind::WrongLength, 1, 1031, true, true},
                                           FaultCase{FaultKind::Duplicate, 2, 1032, true, true},
                                           FaultCase{FaultKind::Garbage, 1, 1032, false, true},
                                           FaultCase{FaultKind::OtherPort, 1, 1032, true, false}));

TEST_F(SimulatorOnNetwork, ALateReplyLeavesAfterItsDelay) {
    SimConfig config;
    // With no kind filter and a count of -1, the 400 ms delay reaches both the query and the Read
    // Data: nothing arrives at 399 ms and both arrive at 400 ms.
    config.fault = {FaultKind::Late, std::nullopt, -1, 400};
    start(config);
    send(requests::query());
    send(requests::readData());
    clock.advance(399);
    EXPECT_TRUE(received.empty());
    clock.advance(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].data.size(), 25u);
    EXPECT_EQ(received[1].data.size(), 1032u);
}

TEST_F(SimulatorOnNetwork, AFaultCanHitOneRequestKindAndOnlySoManyTimes) {
    SimConfig config;
    // NoAnswer hits only Read Data and only twice, so the query and the third read are answered.
    config.fault = {FaultKind::NoAnswer, RequestKind::ReadData, 2, 500};
    start(config);
    send(requests::query());
    send(requests::readData());
    send(requests::readData());
    send(requests::readData());
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].data.size(), 25u);
    EXPECT_EQ(received[1].data.size(), 1032u);
}

TEST_F(SimulatorOnNetwork, VerboseLogHasALinePerRequestAndReply) {
    auto& s = start();
    std::vector<std::string> lines;
    s.log = [&lines](const std::string& l) { lines.push_back(l); };
    send(requests::query());
    ASSERT_EQ(lines.size(), 2u);
    // Each line gives the direction, the peer, the request kind and the byte count; a query is 18
    // bytes.
    EXPECT_EQ(lines[0], "<- 127.0.0.1:56922 query (18 bytes)");
    EXPECT_EQ(lines[1], "-> 127.0.0.1:56922 reply to query (25 bytes)");
}

// The faults act on the time of each status read: a ramp and a flap given at start begin with the first one.
TEST_F(SimulatorOnNetwork, SignalFaultsShapeTheReportedCnAndLock) {
    SimConfig config;
    // Going by the `describe` output checked in the options tests, a ramp reads as device,
    // channel, start dB, end dB and seconds, and a flap as device, channel, period in ms and
    // seconds.
    config.cnRamps = {{1, 1, 10.0, 4.0, 10, {}}, {1, 3, 12.0, -2.0, 10, {}}, {1, 4, 8.0, 30.0, 0, {}}};
    config.lockFlaps = {{1, 2, 1000, 5, {}}};
    auto& s = start(config);
    // Points the fault timing at the virtual clock so each `advance` moves the ramps and flaps.
    s.nowMs = [this] { return clock.elapsedMs(); };
    constexpr double kUnlocked = -99;
    // C/N of each board as it reports it (the SNR reading on QPSK boards).
    const auto read = [&] {
        received.clear();
        send(requests::readData());
        std::array<double, 4> cn{};
        // Anything but exactly one reply leaves every figure at 0, which fails the row checks.
        if (received.size() != 1) return cn;
        const auto block = [&](int ch) {
            // Channels 1 and 2 are decoded as QPSK and 3 and 4 as S2, matching the default
            // "qpsk,qpsk,s2,s2" slots.
            return std::span<const std::uint8_t>(received[0].data).subspan(frames::blockOffset(ch), kBlockBytes);
        };
        for (int ch : {1, 2}) {
            const status::QpskReading q = status::decodeQpskBlock(block(ch));
            cn[static_cast<std::size_t>(ch - 1)] = q.carrierLocked ? q.snrDb : kUnlocked;
        }
        for (int ch : {3, 4}) {
            const status::S2Reading b = status::decodeS2Block(block(ch));
            cn[static_cast<std::size_t>(ch - 1)] = b.locked ? b.carrierToNoiseDb : kUnlocked;
        }
        return cn;
    };
    // Channel 2's own SNR is 8.5 dB and it flaps for 5 s; a ramp over no time is at its end at once, and past
    // the end of a ramp its last figure holds.
    const std::pair<std::int64_t, std::array<double, 4>> rows[] = {
        {0, {10.0, 8.5, 12.0, 30.0}},         {1000, {9.4, kUnlocked, 10.6, 30.0}}, {2500, {8.5, 8.5, 8.5, 30.0}},
        {3999, {7.6, kUnlocked, 6.4, 30.0}},  {5000, {7.0, 8.5, 5.0, 30.0}},        {9000, {4.6, 8.5, -0.6, 30.0}},
        {10000, {4.0, 8.5, -2.0, 30.0}},      {60000, {4.0, 8.5, -2.0, 30.0}},
    };
    // The 7000 ms gap shows the timing starts at the first status read and not at start.
    clock.advance(7000);  // nothing has started before the first read
    const std::int64_t first = clock.elapsedMs();
    for (const auto& [atMs, want] : rows) {
        // Advances by the difference so each row lands at its absolute time after the first read.
        clock.advance(first + atMs - clock.elapsedMs());
        const std::array<double, 4> got = read();
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.05) << "channel " << i + 1 << " at " << atMs;
    }
    // The boards themselves were never changed: a steady channel reports its own figures again.
    s.steady(1);
    s.steady(3);
    const std::array<double, 4> own = read();
    EXPECT_NEAR(own[0], 8.5, 0.05);
    EXPECT_NEAR(own[2], 12.3, 0.05);
}

// The QPSK SNR register holds 1.1 to 17.4 dB; figures beyond read as its ends instead of wrapping round.
TEST(SimulatedQpskBoard, SnrBeyondTheRegisterReadsAsItsEnds) {
    // -600 tenths reads as 1.1 dB and 400 as 17.4 dB, while 30 and 174 read through unchanged.
    for (const auto& [tenths, db] : std::vector<std::pair<int, double>>{{-600, 1.1}, {30, 3.0}, {174, 17.4}, {400, 17.4}}) {
        Slot slot;
        slot.qpskSnrTenths = tenths;
        EXPECT_NEAR(status::decodeQpskBlock(qpskStatusBlock(slot)).snrDb, db, 0.05) << tenths;
    }
}

}  // namespace
}  // namespace vm::sim
