// Local wall-clock time and its conversion to the OLE Automation date used in datagrams and settings.
#pragma once

#include <optional>
#include <string>

namespace vm {

struct LocalDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    std::string zone;  // abbreviation of the local time zone, may be empty

    bool operator==(const LocalDateTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second && millisecond == o.millisecond;
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

// Days since 30 December 1899, the fraction being the time of day.
double toOleDate(const LocalDateTime& t);
// Fails for values that are not finite or lie outside the years 100 to 9999.
std::optional<LocalDateTime> fromOleDate(double oleDate);

}  // namespace vm
