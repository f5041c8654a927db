// The exporter's Prometheus metrics, kept up to date from poll results: per device (up, identity, poll time,
// failures by reason) and per demodulator (lock, level, C/N, BER, power, what it receives).
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/Poller.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/registry.h>

#include <array>
#include <map>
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

private:
    // One labelled series that may need other labels later; replaced when they change.
    struct Series {
        prometheus::Gauge* gauge = nullptr;
        prometheus::Labels labels;
    };
    struct Demod {
        Series locked, levelDbm, levelRaw, cn, ber, powerOn, info;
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
    prometheus::Family<prometheus::Gauge>& powerOn_;
    prometheus::Family<prometheus::Gauge>& demodInfo_;
    prometheus::Gauge& cycleSeconds_;
    std::vector<Device> devices_;
};

}  // namespace vm::headless
