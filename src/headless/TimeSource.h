// Wall-clock time for time stamps and a steady count for durations; the system's, or a test's.
#pragma once

#include <cstdint>

namespace vm::headless {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t utcMs() const = 0;     // milliseconds since 1970-01-01T00:00:00Z
    virtual std::int64_t steadyUs() const = 0;  // microseconds of a clock that never goes back
};

class SystemTimeSource : public TimeSource {
public:
    std::int64_t utcMs() const override;
    std::int64_t steadyUs() const override;
};

}  // namespace vm::headless
