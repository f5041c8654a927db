#include "channel/NumberFromText.h"

#include <cstdint>

namespace vm {

int NumberFromText(std::string_view text) {
    constexpr std::int64_t kMax = 2147483647;
    std::int64_t value = 0;
    bool seen = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seen = true;
            value = value * 10 + (c - '0');
            // Keep walking the run so that an over-long one is rejected as a whole.
            if (value > kMax) value = kMax + 1;
        } else if (seen) {
            break;
        }
    }
    if (!seen || value > kMax) return -1;
    return static_cast<int>(value);
}

}  // namespace vm
