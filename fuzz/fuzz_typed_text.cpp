// What a user can type: the device address parser and the number filter of the typed fields, each against a
// plain restatement of its rule.
#include "FuzzCommon.h"

#include "control/InputFilters.h"
#include "channel/ChannelTable.h"
#include "channel/NumberFromText.h"
#include "control/Address.h"

#include <climits>

namespace vm {
namespace {

// The first run of decimal digits: its value, or nothing; `tooLong` when it does not fit 32 bits.
std::optional<long long> firstDigitRun(std::string_view text, bool* tooLong) {
    // Digits are searched anywhere in the text, so "ab12c3" yields 12.
    const std::size_t begin = text.find_first_of("0123456789");
    *tooLong = false;
    if (begin == std::string_view::npos) return std::nullopt;
    long long value = 0;
    for (std::size_t i = begin; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checking after each digit stops the value before it could leave long long, since it is
        // at most INT_MAX times ten plus nine.
        if (value > INT_MAX) {
            *tooLong = true;
            return std::nullopt;
        }
    }
    // Leading zeros vanish: "007" yields 7.
    return value;
}

// The parser must yield a last byte in 0..255 and a prefix of exactly three decimal bytes, each
// followed by a dot. Parsing its own output again must give the same result.
void checkAddress(const std::string& text) {
    const ParsedAddress a = parseAddressText(text);
    fuzz::check(a.lastByte >= 0 && a.lastByte <= 255, "last byte outside 0..255");
    int parts = 0;
    std::string part;
    for (char c : a.prefix) {
        if (c == '.') {
            // A byte has one to three digits, is at most 255 and has no leading zero except "0"
            // itself, so "010" and "256" fail. stoi only sees one to three digits, so it cannot
            // throw.
            fuzz::check(!part.empty() && part.size() <= 3 && std::stoi(part) <= 255 &&
                            (part == "0" || part.front() != '0'),
                        "prefix part '" + fuzz::escaped(part) + "' is no byte");
            ++parts;
            part.clear();
        } else {
            fuzz::check(c >= '0' && c <= '9', "prefix holds '" + fuzz::escaped(a.prefix) + "'");
            part += c;
        }
    }
    // The prefix must end on its third dot, as in "192.168.1.", because the last byte is held
    // separately.
    fuzz::check(parts == 3 && part.empty(), "prefix '" + fuzz::escaped(a.prefix) + "' is not three bytes and dots");
    // What the parser makes of a text it made itself is that text again.
    const ParsedAddress again = parseAddressText(a.prefix + std::to_string(a.lastByte));
    fuzz::check(again.prefix == a.prefix && again.lastByte == a.lastByte, "the parsed address parses differently");
}

void checkNumbers(std::string_view text) {
    bool tooLong = false;
    const std::optional<long long> expected = firstDigitRun(text, &tooLong);
    const int n = NumberFromText(text);
    // Example: "x99999999999" overflows, so NumberFromText must give -1 while typedNumber below
    // must give INT_MAX.
    fuzz::check(n == (expected ? static_cast<int>(*expected) : -1), "NumberFromText gives " + std::to_string(n));
    const int typed = filters::typedNumber(text);
    fuzz::check(typed == (tooLong ? INT_MAX : n), "typedNumber gives " + std::to_string(typed));
    using filters::NumberLimits;
    for (const NumberLimits& l : {filters::kLnbLimits, filters::kFrequencyLimits, filters::kSymbolRateLimits}) {
        const int v = filters::limitNumber(typed, l);
        // Either inside the limits or the one value reserved for above-the-top input.
        fuzz::check((v >= l.lowest && v <= l.highest) || v == l.aboveHighest, "a limited number outside its range");
    }
}

void checkFirstCharacters(std::string_view text, std::size_t count) {
    const std::string cut = filters::firstCharacters(text, count);
    fuzz::check(text.substr(0, cut.size()) == cut, "the cut name is not the start of the text");
    // Four bytes is the longest UTF-8 character.
    fuzz::check(cut.size() <= 4 * count, "more than four bytes a character");
    // Cutting must be idempotent.
    fuzz::check(filters::firstCharacters(cut, count) == cut, "cutting a cut name cuts it again");
}

}  // namespace
}  // namespace vm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    // Input is capped at 512 bytes to bound the work per run.
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 512));
    checkAddress(text);
    checkNumbers(text);
    // A count of 0..15 from the first byte, or 0 for empty input.
    checkFirstCharacters(text, size ? data[0] % 16 : 0);
    checkFirstCharacters(text, kChannelNameLength);
    return 0;
}
