// Stretches of time the signal history marks on its charts: times without a reading (outages), where every line
// breaks, and times without lock; and the runs of readings a line may join.
#pragma once

#include "history/SignalRing.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vm::history {

struct Period {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    bool operator==(const Period&) const = default;
};

// A time without readings: from the first exchange that failed (the device silent, a reply of the wrong length,
// a request that could not be sent) to the next answer. While it lasts, toMs is its start.
struct Outage {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    bool ongoing = false;
    bool operator==(const Outage&) const = default;
};

// Overlapping periods joined, in time order.
std::vector<Period> joined(std::vector<Period> periods);

// The outages that overlap fromMs..toMs, cut to it; one that still lasts runs to toMs.
std::vector<Period> outagesWithin(const std::deque<Outage>& outages, std::int64_t fromMs, std::int64_t toMs);

// At most maxCount periods (in time order, not overlapping): beyond that the closest neighbours are joined, so that
// a device dropping every other reply for a day does not cut each line into thousands of pieces.
std::vector<Period> thinned(std::vector<Period> periods, std::size_t maxCount);

// Index ranges [begin, end) of the ring, from `first` on, that one line may join: a run ends where a gap (periods
// in time order) lies between two neighbouring readings, or where the board's family changes.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Run&) const = default;
};
std::vector<Run> unbrokenRuns(const SignalRing& ring, std::size_t first, const std::vector<Period>& gaps);

// One channel's periods without lock, from `first` on: from the first unlocked reading to the next locked one,
// the start of the next gap, or endMs. Those of a lock lost after a lock go to `alarms`, the others to `unlocked`.
void lockPeriods(const SignalRing& ring, std::size_t first, std::int64_t endMs, const std::vector<Period>& gaps,
                 std::vector<Period>& unlocked, std::vector<Period>& alarms);

}  // namespace vm::history
