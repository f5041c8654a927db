// A bounded ring of one channel's samples: the oldest is overwritten once it is full.
#pragma once

#include "history/Sample.h"

#include <cstddef>
#include <vector>

namespace vm::history {

class SignalRing {
public:
    explicit SignalRing(std::size_t capacity);

    void push(const Sample& s);
    std::size_t size() const { return items_.size(); }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return items_.empty(); }
    // 0 is the oldest sample kept.
    const Sample& at(std::size_t i) const { return items_[(start_ + i) % items_.size()]; }
    const Sample& newest() const { return at(size() - 1); }
    // The first index whose time is at or after timeMs (size() when none); samples are kept in arrival order.
    std::size_t firstAtOrAfter(std::int64_t timeMs) const;

private:
    std::size_t capacity_;
    std::size_t start_ = 0;  // index of the oldest sample once the ring has wrapped
    std::vector<Sample> items_;
};

}  // namespace vm::history
