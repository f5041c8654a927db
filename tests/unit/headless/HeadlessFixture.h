// Simulated devices and the headless client on one in-memory network, on virtual time.
#pragma once

#include "headless/DeviceClient.h"
#include "headless/TimeSource.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::headless::test {

inline constexpr std::uint16_t kPort = 56922;

// Wall time and steady time from the virtual clock.
class VirtualTime : public TimeSource {
public:
    explicit VirtualTime(VirtualClock& clock) : clock_(clock) {}
    std::int64_t utcMs() const override { return 1796724000000 + clock_.elapsedMs(); }  // 2026-12-08T10:00:00Z
    std::int64_t steadyUs() const override { return clock_.elapsedMs() * 1000; }

private:
    VirtualClock& clock_;
};

class HeadlessTest : public ::testing::Test {
protected:
    sim::Simulator& addDevice(const std::string& address, sim::SimConfig config = {}) {
        config.bindAddress = address;
        config.port = kPort;
        devices.push_back(std::make_unique<sim::Simulator>(network, clock, config));
        std::string error;
        EXPECT_TRUE(devices.back()->start(&error)) << error;
        return *devices.back();
    }
    // Runs one exchange to its end (at most a second of virtual time).
    ExchangeResult run(const std::function<void(DeviceClient::Done)>& start) {
        std::optional<ExchangeResult> result;
        start([&](const ExchangeResult& r) { result = r; });
        for (int ms = 0; ms < 1000 && !result; ms += 10) clock.advance(10);
        EXPECT_TRUE(result.has_value());
        return result.value_or(ExchangeResult{});
    }
    // Sends a datagram from another host as if it came from `address` and `port`.
    void sendFrom(const std::string& address, const Bytes& data, std::uint16_t port = kPort) {
        auto s = network.createSocket();
        std::string error;
        ASSERT_TRUE(s->bind(address, port, &error)) << error;
        ASSERT_TRUE(s->sendTo(data, "127.0.0.1", kPort, &error)) << error;
    }

    VirtualClock clock;
    FakeNetwork network{clock};
    VirtualTime time{clock};
    Link link{network, kPort};
    std::vector<std::unique_ptr<sim::Simulator>> devices;
};

}  // namespace vm::headless::test
