// Many devices on one interval: answers arrive as they come, a silent device costs only its own timeout.
#include "HeadlessFixture.h"
#include "headless/Poller.h"
#include "link/Frames.h"

#include <map>
#include <utility>

namespace vm::headless::test {
namespace {

class Polling : public HeadlessTest {
protected:
    Poller& startPoller(int count, int intervalMs = 2000) {
        std::vector<DeviceConfig> configs;
        for (int i = 0; i < count; ++i)
            configs.push_back({"d" + std::to_string(i), "127.0.0." + std::to_string(2 + i), kPort});
        poller = std::make_unique<Poller>(network, clock, time, configs, intervalMs);
        // elapsedMs is read inside the callback, so atMs is when the poller reported a device, not
        // when its request went out.
        poller->onResult = [this](const PollResult& r) { results.push_back({clock.elapsedMs(), r}); };
        poller->onCycleEnd = [this](double s) { cycles.push_back(s); };
        std::string error;
        EXPECT_TRUE(poller->start(&error)) << error;
        return *poller;
    }
    struct Timed {
        std::int64_t atMs;
        PollResult result;
    };
    std::unique_ptr<Poller> poller;
    std::vector<Timed> results;
    std::vector<double> cycles;
};

TEST_F(Polling, ASilentDeviceDelaysNoOtherAndEndsAfterItsTimeout) {
    sim::SimConfig slow;
    slow.identity.serial = 3;
    addDevice("127.0.0.2");
    // Serial 3 marks the second answering device so its reading can be told apart in the results.
    addDevice("127.0.0.4", slow);  // 127.0.0.3 stays silent
    startPoller(3);
    clock.runPending();
    ASSERT_EQ(results.size(), 2u);
    for (const Timed& t : results) {
        EXPECT_EQ(t.atMs, 0);
        EXPECT_TRUE(t.result.reading.has_value());
    }
    EXPECT_EQ(results[1].result.index, 2u);
    EXPECT_EQ(results[1].result.reading->identity.serialNumber, 3);
    // The cycle is not over while one device is still waiting, so no cycle time has been recorded.
    EXPECT_TRUE(cycles.empty());

    // After 300 ms the silent device's wait ends with NoAnswer. Its duration and the whole cycle
    // both come to 0.3 s, because the other two answered at 0 ms.
    clock.advance(300);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].result.index, 1u);
    EXPECT_EQ(results[2].result.exchange.outcome, Outcome::NoAnswer);
    EXPECT_DOUBLE_EQ(results[2].result.durationSeconds, 0.3);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_DOUBLE_EQ(cycles[0], 0.3);
}

TEST_F(Polling, EveryIntervalEachDeviceIsReadOnce) {
    addDevice("127.0.0.2");
    addDevice("127.0.0.3");
    // With a 1000 ms interval, cycles start at 0, 1000, …, 5000 ms within the 5500 ms advanced,
    // six in all. That gives six reads per device and 2 × 6 = 12 ReadData requests.
    startPoller(2, 1000);
    clock.advance(5500);
    std::map<std::size_t, int> reads;
    for (const Timed& t : results) ++reads[t.result.index];
    EXPECT_EQ(reads[0], 6);
    EXPECT_EQ(reads[1], 6);
    EXPECT_EQ(cycles.size(), 6u);
    int requests = 0;
    for (const auto& s : network.sent)
        if (s.toAddress != "127.0.0.1" && sim::classify(s.data) == sim::RequestKind::ReadData) ++requests;
    EXPECT_EQ(requests, 12);
}

TEST_F(Polling, DevicesOnDifferentPortsEachGetTheirOwnSocket) {
    sim::SimConfig other;
    other.bindAddress = "127.0.0.3";
    other.port = 40001;
    // Built directly instead of through addDevice so that this simulator listens on port 40001
    // rather than kPort.
    devices.push_back(std::make_unique<sim::Simulator>(network, clock, other));
    ASSERT_TRUE(devices.back()->start(nullptr));
    addDevice("127.0.0.2");
    // The two devices sit on different ports, and answered reaches 2 only if both replies come
    // back in the first cycle.
    Poller p(network, clock, time, {{"a", "127.0.0.2", kPort}, {"b", "127.0.0.3", 40001}}, 2000);
    int answered = 0;
    p.onResult = [&](const PollResult& r) { answered += r.reading ? 1 : 0; };
    ASSERT_TRUE(p.start(nullptr));
    clock.runPending();
    EXPECT_EQ(answered, 2);
}

}  // namespace
}  // namespace vm::headless::test

namespace vm::headless::test {
namespace {

// All replies at once would overflow the socket's receive buffer; the reads go in a window instead.
TEST_F(Polling, AtMostAWindowOfReadsIsInFlightAndSilentDevicesHoldOnlyTheirPlace) {
    // With 1 ms each way a reply takes 2 ms, so the window shows in when the later requests go
    // out.
    network.latencyMs = 1;
    for (int i = 0; i < 40; ++i)
        if (i != 5) addDevice("127.0.0." + std::to_string(2 + i));  // the sixth is silent
    startPoller(40);
    const auto requests = [this] {
        int n = 0;
        for (const auto& s : network.sent)
            if (s.toAddress != "127.0.0.1" && sim::classify(s.data) == sim::RequestKind::ReadData) ++n;
        return n;
    };
    // Right after start only kMaxInFlight reads have gone out; the rest wait for answers to free
    // places in the window.
    EXPECT_EQ(requests(), static_cast<int>(Poller::kMaxInFlight));
    clock.advance(10);
    // The silent device keeps one place taken, yet within 10 ms every device has had its request
    // and all 39 others have answered.
    EXPECT_EQ(requests(), 40);
    EXPECT_EQ(results.size(), 39u);
    for (const Timed& t : results) EXPECT_LE(t.atMs, 4);  // two round trips of 2 ms
    // The silent device's result comes last, and the cycle ends with it at 0.3 s.
    clock.advance(300);
    ASSERT_EQ(results.size(), 40u);
    EXPECT_EQ(results.back().result.index, 5u);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_DOUBLE_EQ(cycles[0], 0.3);
}

}  // namespace
}  // namespace vm::headless::test

namespace vm::headless::test {
namespace {

// Devices that answer at once: each reply waits on the shared socket, as one that arrives while the program is
// still sending to the next devices, until it is read there or by the event loop (`loop`).
class EagerDevices : public Network {
public:
    // Answers every sendTo by queueing a reply of status-reply size that starts with kMagic and is
    // otherwise zero, marked as coming from the destination. Nothing reaches onDatagram until
    // deliverPending runs.
    class Socket : public DatagramSocket {
    public:
        bool bind(const std::string&, std::uint16_t port, std::string*) override { return port_ = port, true; }
        void close() override { port_ = 0; }
        bool isBound() const override { return port_ != 0; }
        std::uint16_t localPort() const override { return port_; }
        bool sendTo(const Bytes&, const std::string& address, std::uint16_t port, std::string*) override {
            Bytes reply(frames::kStatusReplyBytes, 0);
            std::copy(frames::kMagic.begin(), frames::kMagic.end(), reply.begin());
            pending_.push_back({reply, address, port});
            return true;
        }
        // Drops every queued reply and returns how many there were.
        int discardPending() override { return static_cast<int>(std::exchange(pending_, {}).size()); }
        int deliverPending() override {
            int n = 0;
            for (; !pending_.empty(); ++n) {
                // The datagram is copied and removed before the callback runs. A send made from
                // inside onDatagram therefore appends without touching the element being handled,
                // and the loop delivers that new reply too before returning.
                const Datagram d = pending_.front();
                pending_.erase(pending_.begin());
                if (onDatagram) onDatagram(d);
            }
            return n;
        }

    private:
        std::uint16_t port_ = 0;
        std::vector<Datagram> pending_;
    };
    // loop points at the most recently created socket. The tests use it to hand over queued
    // replies as the event loop would.
    std::unique_ptr<DatagramSocket> createSocket() override {
        auto s = std::make_unique<Socket>();
        loop = s.get();
        return s;
    }
    Socket* loop = nullptr;
};

TEST(PollingEagerDevices, ARequestToOneDeviceLosesNoReplyAnotherSentBeforeIt) {
    VirtualClock clock;
    VirtualTime time(clock);
    EagerDevices network;
    std::vector<DeviceConfig> configs;
    for (int i = 0; i < 5; ++i) configs.push_back({"d" + std::to_string(i), "127.0.0." + std::to_string(2 + i), kPort});
    // All five replies queue on the one socket while the poller sends to the rest. A single
    // deliverPending hands them over, and the 1000 ms advance lets any remaining wait run out.
    Poller poller(network, clock, time, configs, 2000);
    std::map<Outcome, int> outcomes;
    poller.onResult = [&](const PollResult& r) { ++outcomes[r.exchange.outcome]; };
    std::string error;
    ASSERT_TRUE(poller.start(&error)) << error;
    network.loop->deliverPending();
    clock.advance(1000);
    // Five answers and no NoAnswer show that sending to a later device did not lose replies
    // already waiting from earlier ones.
    EXPECT_EQ(outcomes[Outcome::Answered], 5);
    EXPECT_EQ(outcomes[Outcome::NoAnswer], 0);
}

// The event loop busy past the timeout: the reply waits on the socket when the timer fires, and is taken.
TEST(PollingEagerDevices, AReplyWaitingWhenTheTimeoutIsHandledIsTheAnswer) {
    VirtualClock clock;
    VirtualTime time(clock);
    EagerDevices network;
    Poller poller(network, clock, time, {{"d", "127.0.0.2", kPort}}, 2000);
    std::map<Outcome, int> outcomes;
    poller.onResult = [&](const PollResult& r) { ++outcomes[r.exchange.outcome]; };
    std::string error;
    ASSERT_TRUE(poller.start(&error)) << error;
    // deliverPending is never called here, so the reply counts only if handling the timeout reads
    // the socket before settling on NoAnswer.
    clock.advance(1000);
    EXPECT_EQ(outcomes[Outcome::Answered], 1);
    EXPECT_EQ(outcomes[Outcome::NoAnswer], 0);
}

}  // namespace
}  // namespace vm::headless::test
