/*
 * Checks the IF computation of updateIfFrequency on one fixture channel. The record's LNB selector
 * picks one of the four fixed LNB frequencies, or the user value for selector 4. The IF is the
 * size of the difference between that LNB and the input frequency, and IfNegative is set when the
 * input lies below the LNB. The result is stored in the record and written to the QPSK IF label.
 * It also decides whether the LNB box, the frequency box and the comment line show a warning.
 */
#include "ChannelFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace vm {
namespace {

using test::ChannelTest;
constexpr int kWarn = channel::kIfWarningColour;
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// One table row: the three inputs, the expected IF and IfNegative, and whether that IF lies in the
// accepted range.
struct IfCase {
    const char* what;
    std::int32_t selector, userLnb, input;
    std::int32_t ifMhz;
    int negative;
    bool accepted;
};

// Selector 2 is 10600: 12000 - 10600 = 1400. The limits are inclusive: 12750 - 10600 = 2150 and
// 10700 - 9750 = 950 pass, and one MHz further does not. Selectors outside 0 to 4 give IF 0 and a
// warning. At the int32 extremes the difference does not wrap but stops at the int32 maximum.
const IfCase kIfCases[] = {
    {"defaults", 2, 10800, 12000, 1400, 0, true},
    {"9750 LNB", 0, 10800, 11000, 1250, 0, true},
    {"10000 LNB", 1, 10800, 11000, 1000, 0, true},
    {"10750 LNB", 3, 10800, 12000, 1250, 0, true},
    {"upper limit accepted", 2, 10800, 12750, 2150, 0, true},
    {"one above the upper limit", 2, 10800, 12751, 2151, 0, false},
    {"lower limit accepted", 0, 10800, 10700, 950, 0, true},
    {"one below the lower limit", 0, 10800, 10699, 949, 0, false},
    {"below the LNB gives the positive difference", 4, 10800, 9750, 1050, 1, true},
    {"user LNB beyond the list limit is used as it is", 4, 45000, 12000, 33000, 1, false},
    {"user LNB of 0", 4, 0, 1500, 1500, 0, true},
    {"selector above 4", 5, 10800, 12000, 0, 0, false},
    {"negative selector", -1, 10800, 12000, 0, 0, false},
    // Extreme values from a settings file: no overflow, the IF saturates far outside the limits.
    {"lowest input, 9750 LNB", 0, 0, kMin32, kMax32, 1, false},
    {"lowest input, user LNB 0", 4, 0, kMin32, kMax32, 1, false},
    {"highest input, lowest user LNB", 4, kMin32, kMax32, kMax32, 0, false},
};

TEST_F(ChannelTest, IfArithmeticOnTheQpskPanel) {
    // The panel stays on screen with record 6 selected, so every case computes that same record.
    showRecord(3, Family::Qpsk, 6);
    const ChannelPanel& p = t.app.window.qpsk(3);
    for (const IfCase& c : kIfCases) {
        SCOPED_TRACE(c.what);
        ChannelMemory& r = record(3, 6);
        r.LnbSelector = c.selector;
        r.UserLnbFrequency = c.userLnb;
        r.InputFrequency = c.input;
        r.IfNegative = 7;  // stale values must be replaced
        r.IfFrequency = -1;
        t.app.panels.updateIfFrequency(3);
        EXPECT_EQ(r.IfFrequency, c.ifMhz);
        EXPECT_EQ(r.IfNegative, c.negative);
        // The user LNB is used in the arithmetic but never rewritten, even beyond the 40000 list
        // limit.
        EXPECT_EQ(r.UserLnbFrequency, c.userLnb);
        EXPECT_EQ(p.lnbBox->colour(), c.accepted ? colours::kField : kWarn);
        EXPECT_EQ(p.freqBox->colour(), c.accepted ? colours::kField : kWarn);
        EXPECT_EQ(t["Label41"].text(),
                  c.accepted ? "Comment:" : "Please change the Channel Frequency or LNB Frequency !");
        // The label shows the IF even when it is warned, including 0 for a selector off the list.
        EXPECT_EQ(p.ifLabel->text(), "Satellite IF Frequency: " + std::to_string(c.ifMhz) + " MHz");
    }
}

TEST_F(ChannelTest, UsesTheMemoryIndexOfThePanelOnScreen) {
    showRecord(1, Family::Qpsk, 3);
    showRecord(1, Family::S2, 5);  // S2 now on screen
    record(1, 3).InputFrequency = 11000;
    record(1, 5).InputFrequency = 11500;
    record(1, 3).IfFrequency = -1;
    t.app.panels.updateIfFrequency(1);
    // Only the S2 panel's record 5 is computed, because S2 is on screen: 11500 - 10600 = 900.
    EXPECT_EQ(record(1, 5).IfFrequency, 900);
    EXPECT_EQ(record(1, 3).IfFrequency, -1);  // the QPSK panel's record is not computed
}

}  // namespace
}  // namespace vm
