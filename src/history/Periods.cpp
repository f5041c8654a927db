#include "history/Periods.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace vm::history {

std::vector<Period> joined(std::vector<Period> periods) {
    std::sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.fromMs < b.fromMs; });
    std::vector<Period> out;
    for (const Period& p : periods) {
        if (!out.empty() && p.fromMs <= out.back().toMs) out.back().toMs = std::max(out.back().toMs, p.toMs);
        else out.push_back(p);
    }
    return out;
}

std::vector<Period> outagesWithin(const std::deque<Outage>& outages, std::int64_t fromMs, std::int64_t toMs) {
    std::vector<Period> out;
    for (const Outage& o : outages) {
        const std::int64_t end = o.ongoing ? std::max(toMs, o.fromMs) : o.toMs;
        // One that ended where the axis starts has nothing left to show.
        if (end < fromMs || o.fromMs > toMs || (end == fromMs && o.fromMs < fromMs)) continue;
        out.push_back({std::max(o.fromMs, fromMs), std::min(end, toMs)});
    }
    return out;
}

std::vector<Period> thinned(std::vector<Period> periods, std::size_t maxCount) {
    if (periods.size() <= std::max<std::size_t>(maxCount, 1)) return periods;
    // Join across the shortest stretches between neighbours, as many as there are periods too many.
    std::vector<std::size_t> between(periods.size() - 1);
    std::iota(between.begin(), between.end(), std::size_t{0});
    const auto stretch = [&](std::size_t i) { return periods[i + 1].fromMs - periods[i].toMs; };
    std::stable_sort(between.begin(), between.end(),
                     [&](std::size_t a, std::size_t b) { return stretch(a) < stretch(b); });
    std::vector<bool> joinNext(periods.size(), false);
    for (std::size_t k = 0; k < periods.size() - std::max<std::size_t>(maxCount, 1); ++k) joinNext[between[k]] = true;
    std::vector<Period> out;
    bool continues = false;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        if (continues) out.back().toMs = periods[i].toMs;
        else out.push_back(periods[i]);
        continues = joinNext[i];
    }
    return out;
}

std::vector<Run> unbrokenRuns(const SignalRing& ring, std::size_t first, const std::vector<Period>& gaps) {
    std::vector<Run> runs;
    bool open = false;
    std::int64_t lastMs = 0;
    Family lastFamily = Family::S2;
    std::size_t g = 0;
    for (std::size_t i = first; i < ring.size(); ++i) {
        const Sample& s = ring.at(i);
        bool gapSince = false;  // between the last reading of the run and this one
        for (; g < gaps.size() && gaps[g].toMs <= s.timeMs; ++g) gapSince = gapSince || gaps[g].toMs > lastMs;
        // Inside a gap (one joined from several, with readings between them) a reading belongs to no run.
        const bool hidden = g < gaps.size() && gaps[g].fromMs < s.timeMs;
        if (open && (gapSince || hidden || s.family != lastFamily)) open = false;
        if (hidden) continue;
        if (!open) runs.push_back({i, i});
        open = true;
        runs.back().end = i + 1;
        lastMs = s.timeMs;
        lastFamily = s.family;
    }
    return runs;
}

void lockPeriods(const SignalRing& ring, std::size_t first, std::int64_t endMs, const std::vector<Period>& gaps,
                 std::vector<Period>& unlocked, std::vector<Period>& alarms) {
    constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
    std::optional<Period> open;
    bool openAlarm = false;
    // At least a second wide, so that one unlocked reading shows; but never into a gap that cut it short.
    const auto close = [&](std::int64_t end, std::int64_t limit) {
        if (!open) return;
        open->toMs = std::max(end, std::min(open->fromMs + 1000, limit));
        (openAlarm ? alarms : unlocked).push_back(*open);
        open.reset();
    };
    std::size_t g = 0, h = 0;
    for (std::size_t i = first; i < ring.size(); ++i) {
        const Sample& s = ring.at(i);
        // Nothing is known of the lock while nothing is read, nor shown of it inside a gap.
        for (; g < gaps.size() && gaps[g].fromMs < s.timeMs; ++g) close(gaps[g].fromMs, gaps[g].fromMs);
        while (h < gaps.size() && gaps[h].toMs <= s.timeMs) ++h;
        if (h < gaps.size() && gaps[h].fromMs < s.timeMs) continue;
        const bool lost = !s.locked && !s.standby;
        if (open && (!lost || s.alarm != openAlarm)) close(s.timeMs, kNoLimit);
        if (lost && !open) {
            open = Period{s.timeMs, s.timeMs};
            openAlarm = s.alarm;
        }
    }
    if (g < gaps.size()) close(std::min(gaps[g].fromMs, endMs), gaps[g].fromMs);
    close(endMs, kNoLimit);
}

}  // namespace vm::history
