// When an alarm is raised and cleared: per demodulator a lock lost after it had been locked and a link margin
// below the warning and critical thresholds (with hysteresis), per device a run of polls without an answer. Each
// condition must hold for its raise delay before its alarm is raised and be absent for its clear delay before it
// is cleared. Time is the platform's: a test runs it on virtual time.
#pragma once

#include "alarms/AlarmConfig.h"
#include "alarms/AlarmEvent.h"
#include "events/EventBus.h"
#include "platform/Timer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vm::alarms {

// What one answered poll tells of a demodulator.
struct DemodState {
    bool powerOn = true;
    bool locked = false;
    std::optional<double> marginDb;  // none while unknown
};

class AlarmPolicy {
public:
    // nowMs: milliseconds since 1970-01-01 UTC; delays are measured on it and it stamps the events.
    AlarmPolicy(PolicyConfig config, TimerFactory& timers, std::function<std::int64_t()> nowMs);
    ~AlarmPolicy();
    AlarmPolicy(const AlarmPolicy&) = delete;
    AlarmPolicy& operator=(const AlarmPolicy&) = delete;

    // A poll of `device` answered with its four demodulators, channel 1 first.
    void answered(const std::string& device, const std::array<DemodState, 4>& demods);
    // A poll of `device` brought no answer (timeout, wrong size, send failure).
    void missed(const std::string& device);

    // Every alarm raised and cleared, in order.
    events::Listeners<AlarmEvent> alarms;

    // The alarms raised and not yet cleared, each as it was raised.
    std::vector<AlarmEvent> active() const;
    const PolicyConfig& config() const { return config_; }

private:
    struct Tracker;
    using TrackerKey = std::tuple<std::string, int, Condition>;

    Tracker& tracker(const std::string& device, int channel, Condition condition);
    void observe(Tracker& t, bool holds, std::int64_t now);
    void evaluate(std::int64_t now);
    void armTimer(std::int64_t now);

    PolicyConfig config_;
    std::function<std::int64_t()> nowMs_;
    std::unique_ptr<Timer> timer_;
    std::map<TrackerKey, std::unique_ptr<Tracker>> trackers_;
    std::map<std::string, std::array<bool, 4>> everLocked_;
    std::map<std::string, int> missed_;
};

}  // namespace vm::alarms
