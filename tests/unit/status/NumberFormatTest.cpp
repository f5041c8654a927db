/*
 * Checks numfmt's scientific, one-decimal and grouped texts. Each case is tried under two locales
 * that swap the decimal and group separators, so every expected string is written twice.
 */
#include "status/NumberFormat.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Fields in order: date pattern, time pattern, decimal separator, group separator, as the grouped
// cases show.
const LocaleFormats kDot{"dd/MM/yyyy", "HH:mm:ss", ".", ","};
const LocaleFormats kComma{"dd.MM.yyyy", "HH:mm:ss", ",", "."};

struct Case {
    double value;
    const char* dot;
    const char* comma;
};

// One decimal in the mantissa, two spaces before E and no plus sign on the exponent. 0.0000996 is
// 9.96 E-5, which rounds to 10.0 and so becomes 1.0 E-4.
TEST(NumberFormat, Scientific) {
    const Case cases[] = {
        {1.0 / 2097152, "4.8  E-7", "4,8  E-7"},
        {0.00000123, "1.2  E-6", "1,2  E-6"},
        {0.0000153, "1.5  E-5", "1,5  E-5"},
        {0.0000996, "1.0  E-4", "1,0  E-4"},  // rounding carries into the exponent
        {0.015625, "1.6  E-2", "1,6  E-2"},   // ties round away from zero
        {1.0, "1.0  E0", "1,0  E0"},
        {12345.0, "1.2  E4", "1,2  E4"},
        {-0.0000153, "-1.5  E-5", "-1,5  E-5"},
        {0.0, "0.0  E0", "0,0  E0"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(numfmt::scientific(k.value, kDot), k.dot) << k.value;
        EXPECT_EQ(numfmt::scientific(k.value, kComma), k.comma) << k.value;
    }
}

// A result that rounds to zero loses its sign: -0.04 gives 0.0.
TEST(NumberFormat, OneDecimal) {
    const Case cases[] = {
        {2.82, "2.8", "2,8"},     {-10.0, "-10.0", "-10,0"}, {2.85, "2.9", "2,9"},   {17.435, "17.4", "17,4"},
        {0.05, "0.1", "0,1"},     {0.04, "0.0", "0,0"},      {-0.04, "0.0", "0,0"},  {9.96, "10.0", "10,0"},
        {0.0, "0.0", "0,0"},      {-3276.8, "-3276.8", "-3276,8"}, {12345.0, "12345.0", "12345,0"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(numfmt::oneDecimal(k.value, kDot), k.dot) << k.value;
        EXPECT_EQ(numfmt::oneDecimal(k.value, kComma), k.comma) << k.value;
    }
}

// Rounding to a whole number comes before grouping, so 999.5 becomes 1,000. Anything that rounds
// to 0 gives empty text.
TEST(NumberFormat, Grouped) {
    const Case cases[] = {
        {41250000.0, "41,250,000", "41.250.000"}, {1000.0, "1,000", "1.000"},  {999.0, "999", "999"},
        {999.5, "1,000", "1.000"},                {0.4, "", ""},              {0.0, "", ""},
        {-0.4, "", ""},                           {-1.75, "-2", "-2"},        {-1234567.0, "-1,234,567", "-1.234.567"},
        {2147483647.0, "2,147,483,647", "2.147.483.647"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(numfmt::grouped(k.value, kDot), k.dot) << k.value;
        EXPECT_EQ(numfmt::grouped(k.value, kComma), k.comma) << k.value;
    }
}

}  // namespace
}  // namespace vm
