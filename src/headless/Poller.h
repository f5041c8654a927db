// Status reads of many devices on one interval: one exchange per device at a time and many devices at once, so a
// silent device costs the others nothing and itself its 300 ms timeout per poll.
#pragma once

#include "headless/DeviceClient.h"
#include "headless/ExporterConfig.h"
#include "headless/Reading.h"
#include "headless/TimeSource.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vm::headless {

struct PollResult {
    std::size_t index = 0;  // in the device list
    ExchangeResult exchange;
    std::optional<StatusReading> reading;  // when the device answered
    double durationSeconds = 0.0;          // from the request to the reply or the timeout
};

class Poller {
public:
    // Reads in flight at once. The status replies of all devices arrive together; more than this many at a
    // time overflow a socket's default receive buffer (about 90 replies of 1032 bytes) and are lost.
    static constexpr std::size_t kMaxInFlight = 32;

    Poller(Network& network, TimerFactory& timers, const TimeSource& time, std::vector<DeviceConfig> devices,
           int intervalMs);
    ~Poller();
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    // Opens one UDP port per device port, polls at once and then every interval.
    bool start(std::string* error);
    void stop();
    // One poll cycle: a status read of every device not still waiting for its last one.
    void pollNow();

    const std::vector<DeviceConfig>& devices() const { return devices_; }
    // The link of a device port polled; nullptr for another port.
    Link* link(std::uint16_t port) const {
        const auto it = links_.find(port);
        return it == links_.end() ? nullptr : it->second.get();
    }

    std::function<void(const PollResult&)> onResult;
    // When every read of a cycle has ended: the cycle's length in seconds.
    std::function<void(double seconds)> onCycleEnd;
    // Each datagram on a device port not taken as a reply, with why.
    std::function<void(Discard reason)> onDiscard;

private:
    void launch();
    void ended(std::size_t index, std::int64_t startedUs, const ExchangeResult& r, const StatusReading& s);

    TimerFactory& timers_;
    const TimeSource& time_;
    std::vector<DeviceConfig> devices_;
    std::map<std::uint16_t, std::unique_ptr<Link>> links_;
    std::vector<std::unique_ptr<DeviceClient>> clients_;
    std::unique_ptr<Timer> timer_;
    std::int64_t cycleStartUs_ = 0;
    std::deque<std::size_t> queue_;  // devices of this cycle still to be read
    std::vector<bool> queued_;
    std::size_t inFlight_ = 0;
    bool cycleOpen_ = false;
};

}  // namespace vm::headless
