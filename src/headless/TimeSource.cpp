/*
 * Reads std::chrono's system_clock for UTC milliseconds, and steady_clock for durations that stay
 * monotonic when wall time is changed.
 */
#include "headless/TimeSource.h"

#include <chrono>

namespace vm::headless {

std::int64_t SystemTimeSource::utcMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemTimeSource::steadyUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vm::headless
