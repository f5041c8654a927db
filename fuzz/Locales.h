// The locale formats the status pages and the settings date are written in: a fixed set that covers the
// pattern letters and separators, or one taken from the input itself.
#pragma once

#include "FuzzCommon.h"

#include "platform/LocaleFormats.h"

#include <array>

namespace vm::fuzz {

inline const std::array<LocaleFormats, 6> kLocales{{
    {},
    {"d.M.yyyy", "h:mm:ss AP", ",", "."},
    {"yy/M/d", "HH:mm", ".", " "},
    {"M/d/yyyy", "h:mm:ss ap", ".", ","},
    {"dd-MM-yy", "HH:mm:ss.zzz", ",", "\xC2\xA0"},
    {"'Day' d 'of' MM", "H 'h' m t", ",", ""},
}};

// One byte picks a fixed locale; the rest of the values of that byte read a locale from the input.
inline LocaleFormats localeFrom(Input& in) {
    const std::uint8_t pick = in.byte();
    if (pick < 0xC0) return kLocales[pick % kLocales.size()];
    LocaleFormats f;
    f.shortDate = in.text(in.byte() % 16);
    f.longTime = in.text(in.byte() % 16);
    f.decimalSeparator = in.text(in.byte() % 4);
    f.thousandsSeparator = in.text(in.byte() % 4);
    return f;
}

}  // namespace vm::fuzz
