#include "history/SignalRing.h"

#include <algorithm>

namespace vm::history {

SignalRing::SignalRing(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void SignalRing::push(const Sample& s) {
    if (items_.size() < capacity_) {
        items_.push_back(s);
        return;
    }
    items_[start_] = s;
    start_ = (start_ + 1) % capacity_;
}

std::size_t SignalRing::firstAtOrAfter(std::int64_t timeMs) const {
    // Binary search over the logical order; a clock set back leaves the order rough, which only moves the cut.
    std::size_t lo = 0, hi = size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (at(mid).timeMs < timeMs) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

}  // namespace vm::history
