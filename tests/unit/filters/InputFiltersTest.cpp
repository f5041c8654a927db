/*
 * Checks the channel-panel input filters: the helpers that take the first digit run from typed
 * text and cut a name to a count of UTF-8 characters, and the edit fields. In the fields, ordinary
 * keys only mark the field as edited, while Enter clamps the value, rewrites the field and stores
 * it into the record selected on that panel for that channel. The fixture starts the app for each
 * test. show() puts a family's panel on a channel with a record selected, and enter() replaces a
 * field's text and presses Enter as a user would.
 */
#include "control/ChannelOps.h"
#include "control/InputFilters.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vm {
namespace {

using filters::kAppliedColour;
using filters::kEditedColour;

class InputFilters : public ::testing::Test {
protected:
    InputFilters() { t.app.start(); }

    // Puts the family on screen with record m selected on its panel.
    ChannelPanel& show(Family f, int ch, int m) {
        t.app.view.showFamily(ch, f);
        ChannelPanel& p = t.app.window.panel(f, ch);
        // The selected record is kept per channel and per family, so the two panels of one channel
        // can point at different records.
        t.app.panels.setMemoryIndex(ch, f, m);
        return p;
    }
    // Replaces the field's text as the user would, then presses Enter.
    void enter(const Component* field, const std::string& text) {
        t.app.model.userSetText(field->name(), text);
        // The assertion stops the case if the field does not take Enter, so later checks never
        // read an unapplied field.
        ASSERT_TRUE(t.app.model.userType(field->name(), '\r'));
    }
    ChannelMemory& record(int ch, int m) { return t.app.state.channels.at(ch, m); }

    test::TempFolder dir;
    test::TestApp t{dir.path()};
};

TEST(TypedNumber, FirstDigitRunWithHugeRunsAsLargest) {
    struct Case {
        const char* text;
        int value;
    };
    // Only the first run of digits counts, and leading zeros drop, so "  0009750" gives 9750. No
    // digits give -1. A run past INT_MAX gives INT_MAX, even when more digits follow it.
    const Case cases[] = {
        {"12.5 MHz", 12},          {"10 600", 10},           {"abc", -1},
        {"", -1},                  {"  0009750", 9750},      {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},   {"x99999999999999999999 1", INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(filters::typedNumber(c.text), c.value) << c.text;
}

TEST(FirstCharacters, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string kept;
    };
    // A valid UTF-8 sequence counts as one character; a byte that starts no valid sequence,
    // including a lone lead byte, also counts as one.
    const Case cases[] = {
        {"abc", 200, "abc"},
        {"abcdef", 3, "abc"},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},           // é t é
        {"a\xE2\x82\xAC" "b", 2, "a\xE2\x82\xAC"},       // a € b
        {"\xE9t\xE9", 2, "\xE9t"},                       // bytes that are no UTF-8 count one each
        {"\xC3", 5, "\xC3"},                             // a cut sequence stays a byte
    };
    for (const Case& c : cases) EXPECT_EQ(filters::firstCharacters(c.text, c.count), c.kept) << c.text;
}

// Every one of the 32 fields: keys only mark it, Enter stores into its own channel's record of its own panel.
TEST_F(InputFilters, EveryFieldMarksKeysAndAppliesEnterToItsOwnRecord) {
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch) {
            // Memory 6 on this panel and memory 1 on the other family's panel of the same channel,
            // so a store into the wrong panel's record would show at record 1.
            ChannelPanel& p = show(f, ch, 6);
            t.app.panels.setMemoryIndex(ch, f == Family::Qpsk ? Family::S2 : Family::Qpsk, 1);
            SCOPED_TRACE(p.panel->name());
            // Panels without an auto-search control skip this step.
            if (p.autoSearch) {
                ASSERT_TRUE(t.app.model.userClick(p.autoSearch->name()));  // frees the symbol rate
            }
            const ChannelMemory before{"old", 2, 10800, 12000, 0, 27500, 0, 0};
            // All 40 records start equal, so any write to the wrong one is visible.
            for (int k = 1; k <= 4; ++k)
                for (int m = 0; m < 10; ++m) record(k, m) = before;
            for (Component* field : {p.nameEdit, p.lnbBox, p.freqBox, p.symbolBox}) {
                // Each field is emptied and given one key, which must already mark it as edited.
                t.app.model.userSetText(field->name(), "");
                t.type(field->name(), "1");
                EXPECT_EQ(field->colour(), kEditedColour) << field->name();
            }
            // Typed after the "1", the frequency text becomes "11750" and the symbol rate "19000".
            t.type(p.freqBox->name(), "1750");  // "11750"
            t.type(p.symbolBox->name(), "9000");
            EXPECT_EQ(record(ch, 6).InputFrequency, before.InputFrequency);  // nothing before Enter

            t.type(p.nameEdit->name(), "\r");
            // The LNB text becomes "10800"; Enter there also sets the selector to 4.
            t.type(p.lnbBox->name(), "0800\r");
            t.type(p.freqBox->name(), "\r");
            t.type(p.symbolBox->name(), "\r");
            EXPECT_EQ(record(ch, 6).ChannelName, "1");
            EXPECT_EQ(record(ch, 6).LnbSelector, 4);
            EXPECT_EQ(record(ch, 6).UserLnbFrequency, 10800);
            EXPECT_EQ(record(ch, 6).InputFrequency, 11750);
            EXPECT_EQ(record(ch, 6).SymbolRate, 19000);
            // 11750 - 10800 = 950, the IF stored with the input frequency.
            EXPECT_EQ(record(ch, 6).IfFrequency, 950);
            EXPECT_EQ(record(ch, 1).InputFrequency, before.InputFrequency);  // the other panel's record
            // The next channel, wrapping 4 to 1.
            const int other = ch % 4 + 1;
            EXPECT_EQ(record(other, 6).SymbolRate, before.SymbolRate);
        }
}

TEST_F(InputFilters, EnterLimitsEachNumberField) {
    enum Kind { Lnb, Frequency, SymbolRate };
    struct Case {
        Kind kind;
        const char* text;
        const char* shown;
        int stored;
    };
    // The LNB keeps 0..40000, with no digits storing 0, but anything above 40000, including a run
    // too long for an int, stores 10000. The frequency clamps to 950..15000, so "12.345 GHz" reads
    // 12 and shows 950. The symbol rate clamps to 2000..45000.
    const Case cases[] = {
        {Lnb, "9750", " 9750 MHz", 9750},
        {Lnb, "40000", " 40000 MHz", 40000},
        {Lnb, "40001", " 10000 MHz", 10000},
        {Lnb, "no digits", " 0 MHz", 0},
        {Lnb, "99999999999", " 10000 MHz", 10000},  // too long for 32 bits: above the range, not absent
        {Lnb, "    10600 MHz", " 10600 MHz", 10600},  // a status page's text
        {Frequency, "12.345 GHz", " 950 MHz", 950},
        {Frequency, "949", " 950 MHz", 950},
        {Frequency, "15001", " 15000 MHz", 15000},
        {Frequency, "", " 950 MHz", 950},
        {Frequency, "12000000000000", " 15000 MHz", 15000},
        {SymbolRate, "27500", "   27500  kS/s", 27500},
        {SymbolRate, "1", "   2000  kS/s", 2000},
        {SymbolRate, "45001", "   45000  kS/s", 45000},
        {SymbolRate, "4294967296", "   45000  kS/s", 45000},
    };
    ChannelPanel& p = show(Family::Qpsk, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset before each case so the check that Enter on the LNB field sets selector 4 means
        // something.
        record(2, 3).LnbSelector = 2;
        Component* field = c.kind == Lnb ? p.lnbBox : c.kind == Frequency ? p.freqBox : p.symbolBox;
        enter(field, c.text);
        EXPECT_EQ(field->text(), c.shown);
        const ChannelMemory& r = record(2, 3);
        EXPECT_EQ(c.kind == Lnb ? r.UserLnbFrequency : c.kind == Frequency ? r.InputFrequency : r.SymbolRate, c.stored);
        if (c.kind == Lnb) {
            EXPECT_EQ(r.LnbSelector, 4);
        }
    }
}

TEST_F(InputFilters, FrequencyEnterColoursByFamilyAndIfCheck) {
    struct Case {
        Family family;
        const char* text;
        int colour;
        const char* comment;
    };
    // Defaults: LNB 10600 MHz.
    const Case cases[] = {
        {Family::Qpsk, "12000", kAppliedColour, "Comment:"},
        {Family::Qpsk, "13000", channel::kIfWarningColour, channel::kIfWarning},
        {Family::S2, "12000", colours::kField, "Comment:"},
        {Family::S2, "13000", channel::kIfWarningColour, channel::kIfWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChannelPanel& p = show(c.family, 4, 0);
        enter(p.freqBox, c.text);
        EXPECT_EQ(p.freqBox->colour(), c.colour);
        EXPECT_EQ(t["Label41"].text(), c.comment);
    }
}

TEST_F(InputFilters, NameStoresTwoHundredCharactersAndKeepsTheText) {
    ChannelPanel& p = show(Family::S2, 1, 5);
    // 199 ASCII bytes plus the two-byte 'é' are 200 characters in 201 bytes. The record keeps
    // exactly those, the field keeps all the text, and the field returns to its plain colour.
    const std::string longName = std::string(199, 'a') + "\xC3\xA9" + "bcd";  // 'é' is the 200th character
    enter(p.nameEdit, longName);
    EXPECT_EQ(record(1, 5).ChannelName, std::string(199, 'a') + "\xC3\xA9");
    EXPECT_EQ(p.nameEdit->text(), longName);
    EXPECT_EQ(p.nameEdit->colour(), colours::kField);
}

TEST_F(InputFilters, LeavingAnEditedFieldKeepsItUnapplied) {
    ChannelPanel& p = show(Family::Qpsk, 1, 0);
    const int before = record(1, 0).SymbolRate;
    t.type(p.symbolBox->name(), "3");
    // Clicking another control leaves the field without Enter, so it stays marked and the record
    // keeps its old symbol rate.
    ASSERT_TRUE(t.app.model.userClick(p.standby->name()));
    EXPECT_EQ(p.symbolBox->colour(), kEditedColour);
    EXPECT_EQ(record(1, 0).SymbolRate, before);
}

}  // namespace
}  // namespace vm
