/*
 * Formats doubles by their decimal digits rather than their binary value. decimalOf turns a value
 * into significant digits and an exponent, and roundTo rounds them half away from zero. The three
 * formatters then lay out the digits with the locale's separators. Non-finite values and zero
 * become no digits and print as zero, or as an empty string in grouped.
 */
#include "status/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vm::numfmt {
namespace {

// A decimal value 0.DIGITS x 10^exponent; no digits means zero. Rounding works on these decimal digits, half away
// from zero, so that a value such as 2.85 rounds as written and not as its nearest binary fraction.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal decimalOf(double value) {
    Decimal d;
    if (!std::isfinite(value) || value == 0.0) return d;
    d.negative = value < 0;
    char buf[40];
    // Fifteen significant digits: every double carries them exactly, and binary noise lies below them.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    // A mantissa d.ddd with exponent e is 0.dddd x 10^(e+1): 2.85 prints as 2.85000000000000e+00
    // and becomes digits 285, exponent 1.
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Keeps `keep` significant digits.
void roundTo(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // A negative keep rounds to zero; keep 0 rounds on the first digit alone, so 0.06 (digits 6,
    // exponent -1) becomes 0.1 in oneDecimal.
    if (keep < 0 || (keep == 0 && d.digits[0] < '5')) {
        d.digits.clear();
        return;
    }
    if (keep == 0) {
        d.digits = "1";
        ++d.exponent;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
        // A carry past the first digit: 9.96 kept to two digits becomes 100 with exponent 2,
        // stripped to 1, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Digits past the stored ones read as zero, since trailing zeros are stripped.
char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

std::string integerDigits(const Decimal& d) {
    if (d.digits.empty() || d.exponent <= 0) return "0";
    std::string out;
    for (int i = 0; i < d.exponent; ++i) out += digitAt(d, i);
    return out;
}

// No sign for a value that rounded to zero, so -0.01 prints 0.0, not -0.0.
std::string sign(const Decimal& d) { return d.negative && !d.digits.empty() ? "-" : ""; }

}  // namespace

// Two significant digits: 1.234e-7 gives 1.2  E-7, and zero gives 0.0  E0.
std::string scientific(double value, const LocaleFormats& locale) {
    Decimal d = decimalOf(value);
    roundTo(d, 2);
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    std::string out = sign(d);
    out += digitAt(d, 0);
    out += locale.decimalSeparator;
    out += digitAt(d, 1);
    out += "  E";
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
}

std::string oneDecimal(double value, const LocaleFormats& locale) {
    Decimal d = decimalOf(value);
    roundTo(d, d.exponent + 1);
    return sign(d) + integerDigits(d) + locale.decimalSeparator + digitAt(d, d.exponent);
}

std::string grouped(double value, const LocaleFormats& locale) {
    Decimal d = decimalOf(value);
    roundTo(d, d.exponent);
    if (d.digits.empty()) return "";
    const std::string digits = integerDigits(d);
    std::string out = sign(d);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it: 1234568
        // becomes 1,234,568 with a comma separator.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += locale.thousandsSeparator;
        out += digits[i];
    }
    return out;
}

}  // namespace vm::numfmt
