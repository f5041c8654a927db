#include "alarms/AlarmPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm::alarms {

struct AlarmPolicy::Tracker {
    AlarmEvent alarm;            // device, channel, condition, severity and the latest values
    std::int64_t raiseMs = 0;    // the delays, in milliseconds
    std::int64_t clearMs = 0;
    bool holds = false;          // the condition as last observed
    bool raised = false;
    std::int64_t changedMs = 0;  // when `holds` last changed

    // When evaluate() has something to do for this alarm; none when nothing is pending.
    std::optional<std::int64_t> deadline() const {
        if (holds && !raised) return changedMs + raiseMs;
        if (!holds && raised) return changedMs + clearMs;
        return std::nullopt;
    }
};

namespace {

std::int64_t milliseconds(double seconds) { return std::llround(seconds * 1000.0); }

}  // namespace

AlarmPolicy::AlarmPolicy(PolicyConfig config, TimerFactory& timers, std::function<std::int64_t()> nowMs)
    : config_(config), nowMs_(std::move(nowMs)), timer_(timers.createTimer()) {
    timer_->onTimer = [this] {
        const std::int64_t now = nowMs_();
        evaluate(now);
        armTimer(now);
    };
}

AlarmPolicy::~AlarmPolicy() {
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
}

AlarmPolicy::Tracker& AlarmPolicy::tracker(const std::string& device, int channel, Condition condition) {
    auto& slot = trackers_[{device, channel, condition}];
    if (!slot) {
        slot = std::make_unique<Tracker>();
        slot->alarm.device = device;
        slot->alarm.channel = channel;
        slot->alarm.condition = condition;
        slot->alarm.severity = severityOf(condition);
        const Delays& d = condition == Condition::LockLost     ? config_.lock
                          : condition == Condition::DeviceDown ? config_.device
                                                               : config_.margin;
        slot->raiseMs = milliseconds(d.raiseSeconds);
        slot->clearMs = milliseconds(d.clearSeconds);
        if (condition == Condition::MarginWarning) slot->alarm.thresholdDb = config_.marginWarningDb;
        if (condition == Condition::MarginCritical) slot->alarm.thresholdDb = config_.marginCriticalDb;
    }
    return *slot;
}

void AlarmPolicy::observe(Tracker& t, bool holds, std::int64_t now) {
    if (holds == t.holds) return;
    t.holds = holds;
    t.changedMs = now;
}

void AlarmPolicy::answered(const std::string& device, const std::array<DemodState, 4>& demods) {
    const std::int64_t now = nowMs_();
    auto& everLocked = everLocked_.try_emplace(device, std::array<bool, 4>{}).first->second;
    for (int i = 0; i < 4; ++i) {
        const DemodState& d = demods[static_cast<std::size_t>(i)];
        const int channel = i + 1;
        // A board switched off has not lost its lock; it must lock again before a loss counts.
        bool& wasLocked = everLocked[static_cast<std::size_t>(i)];
        if (!d.powerOn) wasLocked = false;
        wasLocked = wasLocked || d.locked;
        observe(tracker(device, channel, Condition::LockLost), wasLocked && !d.locked, now);

        // Below the threshold raises; only threshold + hysteresis or more clears. An unknown margin (no lock, a
        // code without a reference figure) is no low margin: the lock alarm speaks for a lost carrier.
        for (const Condition c : {Condition::MarginWarning, Condition::MarginCritical}) {
            Tracker& t = tracker(device, channel, c);
            t.alarm.marginDb = d.marginDb;
            const double limit = *t.alarm.thresholdDb + (t.holds ? config_.marginHysteresisDb : 0.0);
            observe(t, d.marginDb && *d.marginDb < limit, now);
        }
    }
    missed_[device] = 0;
    Tracker& down = tracker(device, 0, Condition::DeviceDown);
    down.alarm.missedPolls = 0;
    observe(down, false, now);
    evaluate(now);
    armTimer(now);
}

void AlarmPolicy::missed(const std::string& device) {
    const std::int64_t now = nowMs_();
    const int count = ++missed_[device];
    Tracker& down = tracker(device, 0, Condition::DeviceDown);
    down.alarm.missedPolls = count;
    observe(down, count >= config_.missedPolls, now);
    evaluate(now);
    armTimer(now);
}

void AlarmPolicy::evaluate(std::int64_t now) {
    std::vector<AlarmEvent> due;
    for (auto& [key, t] : trackers_) {
        const auto deadline = t->deadline();
        if (!deadline || *deadline > now) continue;
        t->raised = t->holds;
        AlarmEvent e = t->alarm;
        e.transition = t->raised ? Transition::Raised : Transition::Cleared;
        e.timeMs = now;
        e.sinceMs = t->changedMs;
        if (t->raised) {
            t->alarm.sinceMs = t->changedMs;
            t->alarm.timeMs = now;
        }
        due.push_back(std::move(e));
    }
    // In the trackers' order: by device, then its channel (0 for the device itself), then condition.
    for (const AlarmEvent& e : due) alarms.publish(e);
}

void AlarmPolicy::armTimer(std::int64_t now) {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const auto& [key, t] : trackers_)
        if (const auto deadline = t->deadline()) next = std::min(next, *deadline);
    if (next == std::numeric_limits<std::int64_t>::max()) {
        timer_->setEnabled(false);
        return;
    }
    timer_->setInterval(static_cast<int>(std::clamp<std::int64_t>(next - now, 1, std::numeric_limits<int>::max())));
    timer_->setEnabled(true);
}

std::vector<AlarmEvent> AlarmPolicy::active() const {
    std::vector<AlarmEvent> list;
    for (const auto& [key, t] : trackers_)
        if (t->raised) {
            AlarmEvent e = t->alarm;
            e.transition = Transition::Raised;
            list.push_back(std::move(e));
        }
    return list;
}

}  // namespace vm::alarms
