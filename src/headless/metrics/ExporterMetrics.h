// The exporter's Prometheus metrics, kept up to date from poll results: per device (up, identity, poll time,
// failures by reason) and per demodulator (lock, level, C/N, BER, link margin, power, what it receives); and their
// text for scrapes.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/Poller.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vm::headless {

// Failure reasons as the `reason` label has them.
inline constexpr std::array<const char*, 3> kFailureReasons{"timeout", "wrong_size", "send_failed"};

class ExporterMetrics {
public:
    ExporterMetrics(prometheus::Registry& registry, const std::vector<DeviceConfig>& devices);

    void record(const PollResult& result);
    void recordCycle(double seconds);
    // A datagram on a device port that was not taken as a reply.
    void recordDiscard(Discard reason);

    // The exposition text of the registry, rendered again only after a change; safe from any thread, and a
    // scrape never sees a poll result half recorded.
    std::shared_ptr<const std::string> text();

private:
    // One labelled series that may need other labels later; replaced when they change.
    struct Series {
        prometheus::Gauge* gauge = nullptr;
        prometheus::Labels labels;
    };
    struct Demod {
        Series locked, levelDbm, levelRaw, cn, ber, margin, requiredCn, powerOn, info;
    };
    struct Device {
        std::string name;
        prometheus::Gauge* up = nullptr;
        prometheus::Gauge* duration = nullptr;
        std::map<std::string, prometheus::Counter*> failures;
        Series info;
        std::array<Demod, 4> demods;
    };

    void set(prometheus::Family<prometheus::Gauge>& family, Series& series, const prometheus::Labels& labels,
             double value);
    void drop(prometheus::Family<prometheus::Gauge>& family, Series& series);
    void dropDemods(Device& device);
    void apply(Device& device, const PollResult& result);

    prometheus::Registry& registry_;
    std::mutex mutex_;  // held while a result is recorded and while the text is rendered
    std::uint64_t version_ = 0, renderedVersion_ = 0;
    std::shared_ptr<const std::string> rendered_;

    prometheus::Family<prometheus::Gauge>& up_;
    prometheus::Family<prometheus::Gauge>& deviceInfo_;
    prometheus::Family<prometheus::Gauge>& duration_;
    prometheus::Family<prometheus::Counter>& failures_;
    prometheus::Family<prometheus::Gauge>& cycle_;
    prometheus::Family<prometheus::Gauge>& locked_;
    prometheus::Family<prometheus::Gauge>& levelDbm_;
    prometheus::Family<prometheus::Gauge>& levelRaw_;
    prometheus::Family<prometheus::Gauge>& cn_;
    prometheus::Family<prometheus::Gauge>& ber_;
    prometheus::Family<prometheus::Gauge>& margin_;
    prometheus::Family<prometheus::Gauge>& requiredCn_;
    prometheus::Family<prometheus::Gauge>& powerOn_;
    prometheus::Family<prometheus::Gauge>& demodInfo_;
    prometheus::Gauge& cycleSeconds_;
    std::map<Discard, prometheus::Counter*> discarded_;
    std::vector<Device> devices_;
};

}  // namespace vm::headless
