// The number filter of the typed fields: the first run of decimal digits in a text.
#pragma once

#include <string_view>

namespace vm {

// The first run of decimal digits as a 32-bit number; -1 when the text has no digits or the run
// does not fit ("12.5 MHz" gives 12, "10 600" gives 10).
int NumberFromText(std::string_view text);

}  // namespace vm
