/*
 * Converts between broken-down date-times and OLE automation dates. An OLE date counts days from
 * 1899-12-30 and holds the time of day in its fraction. Both directions pass through a day count
 * from 1970-01-01, made by the two civil-date helpers, and kOleEpoch is the offset between the two
 * counts.
 */
#include "platform/Clock.h"

#include <cmath>

namespace vm {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after H. Hinnant.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so each computed year
    // starts in March and any leap day falls at its end.
    y -= m <= 2;
    // An era is a 400-year cycle of 146097 days. Subtracting 399 from a negative year makes the
    // division round toward minus infinity.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Adds the year back for January and February, which the March-based count placed in the
    // previous year.
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// The day count of 1899-12-30 from 1970-01-01. Subtracting it turns a Unix day count into an OLE
// day number.
const long long kOleEpoch = daysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

double toOleDate(const LocalDateTime& t) {
    const double days = static_cast<double>(daysFromCivil(t.year, t.month, t.day) - kOleEpoch);
    const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
    // Before the epoch the fraction still counts forward from midnight (OLE dates are sign-magnitude).
    return days >= 0 ? days + ms / kMsPerDay : days - ms / kMsPerDay;
}

std::optional<LocalDateTime> fromOleDate(double ole) {
    if (!std::isfinite(ole)) return std::nullopt;
    // Years 100..9999 span roughly -657434 .. 2958465 days.
    if (ole < -657435.0 || ole >= 2958466.0) return std::nullopt;
    // Applies the sign-magnitude rule: -1.25 splits into day -1 and fraction 0.25, which is 06:00.
    double dayPart = std::trunc(ole);
    double fraction = std::fabs(ole - dayPart);
    long long totalMs = std::llround(fraction * kMsPerDay);
    // Rounding can reach a full day, for example a fraction just under 1. That case becomes
    // midnight of the next day, moving away from the epoch.
    if (totalMs >= 86400000LL) {
        totalMs -= 86400000LL;
        dayPart += ole >= 0 ? 1 : -1;
    }
    LocalDateTime t;
    civilFromDays(static_cast<long long>(dayPart) + kOleEpoch, t.year, t.month, t.day);
    // The early range test is only approximate; this check holds the result to the years 100 to
    // 9999 exactly.
    if (t.year < 100 || t.year > 9999) return std::nullopt;
    t.hour = static_cast<int>(totalMs / 3600000);
    t.minute = static_cast<int>(totalMs / 60000 % 60);
    t.second = static_cast<int>(totalMs / 1000 % 60);
    t.millisecond = static_cast<int>(totalMs % 1000);
    return t;
}

}  // namespace vm
