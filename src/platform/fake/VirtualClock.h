// Virtual time for tests: timers and scheduled tasks fire in order as a test advances the clock.
#pragma once

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vm {

class VirtualClock : public Clock, public TimerFactory {
public:
    explicit VirtualClock(LocalDateTime start = {2026, 12, 8, 10, 0, 0, 0, "UTC"});
    ~VirtualClock() override;

    LocalDateTime now() const override;
    std::unique_ptr<Timer> createTimer() override;

    std::int64_t elapsedMs() const { return now_; }
    // Runs everything due up to now + ms, in time order (ties in the order they were armed).
    void advance(std::int64_t ms);
    // Runs what is due now, without moving the clock.
    void runPending() { advance(0); }
    // Schedules a task delayMs from now.
    void post(std::int64_t delayMs, std::function<void()> task);

    struct Entry;  // internal

private:
    friend class VirtualTimer;
    std::int64_t now_ = 0;
    std::uint64_t nextSeq_ = 0;
    LocalDateTime start_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace vm
