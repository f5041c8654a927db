/*
 * Table tests for NumberFromText and parseAddressText: each input text is checked against the
 * number or the dotted address expected for it.
 */
#include "channel/NumberFromText.h"
#include "control/Address.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// The cases show the rules: -1 when there is no digit or the value exceeds 2147483647, a minus
// sign is ignored, only the first run of digits counts, and any number of leading zeros is
// skipped.
TEST(NumberFromText, TakesTheFirstRunOfDigits) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", -1},
        {"abc", -1},
        {"12.5 MHz", 12},
        {"10 600", 10},
        {"    12000 MHz", 12000},
        {"-45", 45},
        {"x7y8", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"99999999999999999999 1", -1},
        {"00000000000000000012", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFromText(c.text), c.expected) << '"' << c.text << '"';
}

// The cases show a group keeps at most three digits (1234 gives 123, 0256 gives 025 = 25), larger
// values are held at 255, other characters are dropped, missing groups are 0, and groups past the
// fourth are ignored.
TEST(parseAddressText, EveryTextBecomesADottedAddress) {
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"192.168.1.7", "192.168.1.7"},
        {"10.0.0", "10.0.0.0"},
        {"", "0.0.0.0"},
        {"300.1.2.3", "255.1.2.3"},
        {"1234.5.6.7", "123.5.6.7"},
        {"0256.1.1.1", "25.1.1.1"},
        {" 192 . 168 . 001 . 050 ", "192.168.1.50"},
        {"a1b2.c3", "12.3.0.0"},
        {"1.2.3.4.5", "1.2.3.4"},
        {"192.168.001.050", "192.168.1.50"},
        {"...", "0.0.0.0"},
        {"-1.+2.3x.999", "1.2.3.255"},
        {"1.2.3.256", "1.2.3.255"},
        {"\xC3\xA9" "1.2.3.4", "1.2.3.4"},
    };
    for (const auto& c : cases) {
        const ParsedAddress p = parseAddressText(c.text);
        // prefix carries the first three groups with their dots, so appending lastByte gives the
        // whole address.
        EXPECT_EQ(p.prefix + std::to_string(p.lastByte), c.address) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace vm
