// The number patterns of the status pages ("0.0  E-0", "#0.0", "#,#"), written with the locale's separators.
#pragma once

#include "platform/LocaleFormats.h"

#include <string>

namespace vm::numfmt {

// "0.0  E-0": one digit, the decimal separator, one digit, two blanks, E, the exponent (minus only when negative).
std::string scientific(double value, const LocaleFormats& locale);
// "#0.0": at least one integer digit and exactly one decimal.
std::string oneDecimal(double value, const LocaleFormats& locale);
// "#,#": whole number grouped by three with the thousands separator; a value that rounds to 0 gives "".
std::string grouped(double value, const LocaleFormats& locale);

}  // namespace vm::numfmt
