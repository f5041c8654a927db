/*
 * Renders a LocalDateTime through a locale pattern such as "dd/MM/yyyy". The pattern is walked in
 * runs of one repeated letter, and each run is chosen by its letter and its length. Quoted text is
 * copied as it stands, and each AP or ap pair is replaced by the half-day marker.
 */
#include "platform/LocaleFormats.h"

#include <cstdio>

namespace vm {
namespace {

// Zero-pads to the given width, so number(7, 2) gives "07". A wider value is kept whole:
// number(2026, 2) gives "2026".
std::string number(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

// Counts how often p[i] repeats from position i; for "yyyy" at 0 the count is 4.
int runLength(const std::string& p, std::size_t i) {
    std::size_t j = i;
    while (j < p.size() && p[j] == p[i]) ++j;
    return static_cast<int>(j - i);
}

}  // namespace

std::string formatDatePattern(const std::string& p, const LocalDateTime& t) {
    // An AP or ap anywhere in the pattern switches every h run to the 1 to 12 clock, while H
    // always stays 0 to 23.
    const bool twelveHour = p.find("AP") != std::string::npos || p.find("ap") != std::string::npos;
    std::string out;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        const int n = runLength(p, i);
        // A doubled quote emits one quote. Otherwise the text up to the closing quote is literal,
        // and an unclosed quote takes the rest of the pattern.
        if (c == '\'') {
            const std::size_t end = p.find('\'', i + 1);
            if (end == i + 1) out += '\'';
            else out += p.substr(i + 1, (end == std::string::npos ? p.size() : end) - i - 1);
            i = end == std::string::npos ? p.size() : end + 1;
            continue;
        }
        if (c == 'A' && i + 1 < p.size() && p[i + 1] == 'P') { out += t.hour < 12 ? "AM" : "PM"; i += 2; continue; }
        if (c == 'a' && i + 1 < p.size() && p[i + 1] == 'p') { out += t.hour < 12 ? "am" : "pm"; i += 2; continue; }
        // Hours 0 and 12 both show as 12, and 13 gives 1.
        int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (c) {
        case 'd': out += n >= 2 ? number(t.day, 2) : std::to_string(t.day); break;
        case 'M': out += n >= 2 ? number(t.month, 2) : std::to_string(t.month); break;
        // Fewer than four y give the last two digits, so 2026 with "yy" gives "26".
        case 'y': out += n >= 4 ? number(t.year, 4) : number(t.year % 100, 2); break;
        case 'h': out += n >= 2 ? number(twelveHour ? h12 : t.hour, 2) : std::to_string(twelveHour ? h12 : t.hour); break;
        case 'H': out += n >= 2 ? number(t.hour, 2) : std::to_string(t.hour); break;
        case 'm': out += n >= 2 ? number(t.minute, 2) : std::to_string(t.minute); break;
        case 's': out += n >= 2 ? number(t.second, 2) : std::to_string(t.second); break;
        case 'z': out += n >= 3 ? number(t.millisecond, 3) : std::to_string(t.millisecond); break;
        case 't': out += t.zone; break;
        // Any other character, including a letter not listed, is copied as often as it repeats, so
        // separators such as "/" or ":" pass through.
        default: out.append(static_cast<std::size_t>(n), c); break;
        }
        i += static_cast<std::size_t>(n);
    }
    return out;
}

}  // namespace vm
