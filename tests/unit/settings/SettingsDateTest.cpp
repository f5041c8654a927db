/*
 * Checks that a settings date written with a locale's short date and long time patterns reads back
 * as the same moment, for patterns from many locales and moments chosen to stress them. Other
 * cases pin the exact stored text, where a two-digit year lands relative to a reference year, and
 * the texts parseSettingsDate refuses.
 */
#include "platform/Latin1.h"
#include "settings/SettingsDate.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Short date and long time patterns as desktop locales give them.
const struct NamedFormats {
    const char* name;
    LocaleFormats formats;
} kLocales[] = {
    {"default", {"dd/MM/yyyy", "HH:mm:ss", ".", ","}},
    {"us", {"M/d/yy", "h:mm:ss AP t", ".", ","}},
    {"us-narrow-blank", {"M/d/yy", "h:mm:ss\xE2\x80\xAF" "AP t", ".", ","}},
    {"german", {"dd.MM.yy", "HH:mm:ss t", ",", "."}},
    {"hungarian", {"yyyy. MM. dd.", "H:mm:ss t", ",", " "}},
    {"japanese", {"yyyy/MM/dd", "H\xE6\x99\x82mm\xE5\x88\x86ss\xE7\xA7\x92 t", ".", ","}},
    {"chinese", {"yyyy/M/d", "t HH:mm:ss", ".", ","}},
    {"korean", {"yy. M. d.", "AP h\xEC\x8B\x9C m\xEB\xB6\x84 s\xEC\xB4\x88 t", ".", ","}},
    {"arabic-marks", {"d\xE2\x80\x8F/M\xE2\x80\x8F/yyyy", "h:mm:ss AP t", ".", ","}},
    {"persian", {"yyyy/M/d", "H:mm:ss (t)", ".", ","}},
    {"bulgarian", {"d.MM.yy '\xD0\xB3'.", "H:mm:ss '\xD1\x87'. t", ",", " "}},
    {"finnish", {"d.M.yyyy", "H.mm.ss t", ",", " "}},
    {"milliseconds", {"yyyyMMdd", "HHmmsszzz ap", ".", ","}},
};

// Hours 0, 12 and 13 test the twelve-hour clock, one moment has no zone, and the years 1947 and
// 2045 lie at the edges of what a two-digit year read in 2026 must still place correctly.
const LocalDateTime kMoments[] = {
    {2026, 12, 8, 10, 0, 0, 0, "UTC"},
    {2026, 1, 2, 0, 0, 5, 0, "CET"},  // midnight and noon on the twelve-hour clock
    {2026, 6, 30, 12, 59, 59, 0, "CEST"},
    {2026, 2, 28, 23, 1, 9, 0, "GMT+1"},
    {2001, 9, 9, 13, 46, 40, 0, ""},
    {1999, 12, 31, 23, 59, 59, 0, "EST"},
    {2045, 3, 4, 5, 6, 7, 0, "UTC"},
    {1947, 3, 4, 5, 6, 7, 0, "UTC"},
};

TEST(SettingsDate, WrittenTextReadsBackTheSameMomentInEveryLocale) {
    for (const auto& [name, formats] : kLocales) {
        for (const LocalDateTime& t : kMoments) {
            // As it passes through the one-byte-per-character file.
            const std::string stored = latin1ToUtf8(utf8ToLatin1(formatSettingsDate(formats, t)));
            const auto back = parseSettingsDate(formats, stored, 2026);
            ASSERT_TRUE(back.has_value()) << name << ": " << stored;
            EXPECT_EQ(*back, t) << name << ": " << stored;
            // The zone gets its own check only where the time pattern has a t, the only place a
            // zone is written.
            if (formats.longTime.find('t') != std::string::npos) {
                EXPECT_EQ(back->zone, t.zone) << name;
            }
        }
    }
}

TEST(SettingsDate, StoredTextIsTheLocaleFormatWithPlainBlanks) {
    const LocalDateTime t{2026, 12, 8, 14, 5, 9, 0, "CET"};
    // The default pattern has no t, so no zone is written; in the us pattern h writes hour 14 as 2
    // and AP writes PM.
    EXPECT_EQ(formatSettingsDate(kLocales[0].formats, t), "08/12/2026 14:05:09");
    EXPECT_EQ(formatSettingsDate(kLocales[1].formats, t), "12/8/26 2:05:09 PM CET");
    // The narrow-blank pattern gives the same text as the plain us one.
    EXPECT_EQ(formatSettingsDate(kLocales[2].formats, t), "12/8/26 2:05:09 PM CET");
    EXPECT_EQ(formatSettingsDate(kLocales[3].formats, t), "08.12.26 14:05:09 CET");
}

TEST(SettingsDate, TwoDigitYearsComeFromTheHundredYearsAroundNow) {
    const LocaleFormats german = kLocales[3].formats;
    const struct {
        const char* text;
        int reference;
        int year;
    } cases[] = {
        {"08.12.26 10:00:00 UTC", 2026, 2026}, {"08.12.99 10:00:00 UTC", 2026, 1999},
        {"08.12.45 10:00:00 UTC", 2026, 2045}, {"08.12.46 10:00:00 UTC", 2026, 1946},
        {"08.12.00 10:00:00 UTC", 2070, 2000}, {"08.12.89 10:00:00 UTC", 2070, 2089},
    };
    for (const auto& c : cases) {
        // With reference 2026, 45 reads as 2045 and 46 as 1946; with reference 2070, 00 reads as
        // 2000 and 89 as 2089.
        const auto t = parseSettingsDate(german, c.text, c.reference);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->year, c.year) << c.text << " read in " << c.reference;
    }
}

TEST(SettingsDate, TextsThatDoNotFitThePatternsAreRejected) {
    const LocaleFormats def = kLocales[0].formats;
    const LocaleFormats us = kLocales[1].formats;
    // Refused: a missing time or missing seconds, a trailing blank, wrong separators, impossible
    // days and months, hour 24, minute 60, and a one-digit day where dd asks for two.
    for (const char* text : {"", "08/12/2026", "08/12/2026 10:00", "08/12/2026 10:00:00 ", "08.12.2026 10:00:00",
                             "31/02/2026 10:00:00", "00/12/2026 10:00:00", "08/13/2026 10:00:00",
                             "08/12/2026 24:00:00", "08/12/2026 10:60:00", "8/12/2026 10:00:00", "garbage"})
        EXPECT_FALSE(parseSettingsDate(def, text, 2026)) << text;
    // On the twelve-hour clock 13 and 0 are out of range, and XM is no known marker.
    for (const char* text : {"12/8/26 13:05:09 PM UTC", "12/8/26 0:05:09 AM UTC", "12/8/26 2:05:09 XM UTC"})
        EXPECT_FALSE(parseSettingsDate(us, text, 2026)) << text;
    // Another locale's text: the day and month order and separators do not fit.
    EXPECT_FALSE(parseSettingsDate(kLocales[3].formats, "12/8/26 2:05:09 PM CET", 2026));
    // A leap day in a leap year is accepted, so the day check depends on the year.
    EXPECT_TRUE(parseSettingsDate(def, "29/02/2024 10:00:00", 2026));
}

}  // namespace
}  // namespace vm
