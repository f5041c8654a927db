// The one UTF-8 decoder, and the three places that rely on it agreeing about what is valid.
#include "platform/Latin1.h"
#include "platform/Utf8.h"
#include "settings/SettingsDate.h"
#include "control/InputFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::size_t length;
    std::uint32_t codePoint;
};

TEST(Utf8, DecodesValidSequencesAndRejectsEveryMalformedOne) {
    const DecodeCase cases[] = {
        {"ASCII", "A", 1, 0x41},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"overlong two bytes", "\xC0\xAF", 0, 0},
        {"overlong C1", "\xC1\xBF", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"F5 lead byte", "\xF5\x80\x80\x80", 0, 0},
        {"stray continuation", "\x80", 0, 0},
        {"cut by the end", "\xE2\x82", 0, 0},
        {"continuation missing", "\xC3" "A", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        const Utf8Char d = decodeUtf8At(c.bytes, 0);
        EXPECT_EQ(d.length, c.length) << c.what;
        if (c.length) {
            EXPECT_EQ(d.codePoint, c.codePoint) << c.what;
        }
    }
}

TEST(Utf8, TheThreeUsersAgreeOnMalformedText) {
    // An overlong form: one character per byte for the input filter, each byte kept by the Latin-1 helper (so a
    // text read from a file is written back unchanged) and a '?' each in the settings date, which never writes
    // broken bytes.
    const std::string overlong = "\xC1\xBF";
    EXPECT_EQ(filters::firstCharacters(overlong + "xyz", 2), overlong);
    EXPECT_EQ(filters::firstCharacters("\xC3\xA9\xC3\xA9" "a", 2), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(utf8ToLatin1(overlong), overlong);
    EXPECT_EQ(utf8ToLatin1("\xC3\xA9\xE2\x82\xAC"), "\xE9?");
    const LocaleFormats formats{"dd/MM/yyyy'" + overlong + "'", "HH:mm:ss", ".", ","};
    EXPECT_EQ(formatSettingsDate(formats, {2026, 12, 8, 14, 5, 9, 0, "CET"}), "08/12/2026?? 14:05:09");
}

}  // namespace
}  // namespace vm
