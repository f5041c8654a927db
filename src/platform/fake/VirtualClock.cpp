/*
 * Runs timers and posted tasks in virtual time. Both are Entries in the clock's list, ordered by
 * due time and then by a sequence number taken when armed. advance repeatedly picks the earliest
 * active entry due by the target, moves the clock to it and fires it, re-arming periodic entries
 * first. now() adds the elapsed milliseconds to the start date through the OLE date conversion. A
 * VirtualTimer shares its Entry with the clock, so destroying the timer only empties the entry,
 * which advance drops later.
 */
#include "platform/fake/VirtualClock.h"

#include <algorithm>

namespace vm {

struct VirtualClock::Entry {
    std::int64_t due = 0;
    std::int64_t period = 0;  // 0 for a one-off task
    // Breaks ties between equal due times: the lower seq, armed earlier, fires first.
    std::uint64_t seq = 0;
    bool active = false;
    std::function<void()> fire;
};

class VirtualTimer : public Timer {
public:
    explicit VirtualTimer(VirtualClock& clock) : clock_(clock), entry_(std::make_shared<VirtualClock::Entry>()) {
        // The entry calls back through this timer, which is why the destructor clears fire before
        // the timer goes away.
        entry_->fire = [this] { if (onTimer) onTimer(); };
        clock_.entries_.push_back(entry_);
    }
    ~VirtualTimer() override {
        // Leaves the entry inactive with no handler, which the first sweep in advance removes.
        entry_->active = false;
        entry_->fire = nullptr;
        entry_->period = 0;
    }
    void setInterval(int ms) override {
        interval_ = ms;
        if (enabled_) arm();
    }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override {
        if (on == enabled_) return;
        enabled_ = on;
        if (on) arm();
        else entry_->active = false;
    }
    bool enabled() const override { return enabled_; }

private:
    void arm() {
        // A zero or negative interval leaves the timer enabled but never due.
        entry_->active = interval_ > 0;
        entry_->period = std::max(1, interval_);
        // For example, an interval of 1000 armed at virtual 250 ms is due at 1250.
        entry_->due = clock_.now_ + interval_;
        entry_->seq = clock_.nextSeq_++;
    }
    VirtualClock& clock_;
    std::shared_ptr<VirtualClock::Entry> entry_;
    int interval_ = 1000;
    bool enabled_ = false;
};

VirtualClock::VirtualClock(LocalDateTime start) : start_(std::move(start)) {}
VirtualClock::~VirtualClock() = default;

LocalDateTime VirtualClock::now() const {
    // 86400000 ms make one day, the unit of the OLE date. If the conversion fails, the start time
    // itself is returned.
    auto t = fromOleDate(toOleDate(start_) + static_cast<double>(now_) / 86400000.0);
    LocalDateTime r = t ? *t : start_;
    r.zone = start_.zone;
    return r;
}

std::unique_ptr<Timer> VirtualClock::createTimer() { return std::make_unique<VirtualTimer>(*this); }

void VirtualClock::post(std::int64_t delayMs, std::function<void()> task) {
    auto e = std::make_shared<Entry>();
    // A negative delay counts as zero, so the task runs at the next advance or runPending.
    e->due = now_ + std::max<std::int64_t>(0, delayMs);
    e->seq = nextSeq_++;
    e->active = true;
    e->fire = std::move(task);
    entries_.push_back(e);
}

void VirtualClock::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
    for (;;) {
        std::shared_ptr<Entry> next;
        for (auto& e : entries_) {
            if (!e->active || e->due > target) continue;
            // Picks the earliest due entry within the target, with ties going to the smaller seq.
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq)) next = e;
        }
        if (!next) break;
        // The max keeps time from moving backwards when an entry's due time lies before now.
        now_ = std::max(now_, next->due);
        auto fire = next->fire;  // a copy: the handler may destroy its timer
        if (next->period > 0) {
            // Re-arm for the next tick before the handler runs; the handler may stop or re-arm it.
            next->due = now_ + next->period;
            next->seq = nextSeq_++;
        } else {
            next->active = false;
        }
        if (fire) fire();
        // Releasing next first lets use_count show when a finished task is held only by the list.
        next.reset();
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const std::shared_ptr<Entry>& e) { return !e->active && !e->fire; }),
                       entries_.end());
        // One-off tasks that have run are dropped too.
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const std::shared_ptr<Entry>& e) { return !e->active && e->period == 0 && e.use_count() == 1; }),
                       entries_.end());
    }
    // After the last due entry, the clock still ends exactly at the target.
    now_ = target;
}

}  // namespace vm
