// The user's locale formats: short date and long time patterns, decimal and thousands separators.
#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string>

namespace vm {

// Patterns use the letters d dd M MM yy yyyy h hh H HH m mm s ss z zzz AP ap t;
// text in single quotes is literal.
struct LocaleFormats {
    std::string shortDate = "dd/MM/yyyy";
    std::string longTime = "HH:mm:ss";
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = ",";
};

class Locale {
public:
    virtual ~Locale() = default;
    virtual LocaleFormats formats() const = 0;
};

std::string formatDatePattern(const std::string& pattern, const LocalDateTime& t);

}  // namespace vm
