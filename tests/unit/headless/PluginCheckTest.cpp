// velmaren-cli check's verdicts: the plugins' range syntax, and the status and line a reading gets.
#include "headless/PluginCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vm::headless {
namespace {

TEST(PluginRange, ReadsThePluginsSyntaxAndRefusesTheRest) {
    const double inf = INFINITY;
    // Each case gives a range text, whether it parses, and values paired with whether they raise
    // the alert. A bare number means 0 up to it, an empty end means no upper bound, ~ means no
    // lower bound, and a leading @ alerts inside the span instead of outside. Refused texts
    // include a start above the end as in 5:1, and 1e999, which does not fit a double.
    const struct {
        const char* text;
        bool valid;
        std::vector<std::pair<double, bool>> alerts;  // value, raises the alert
    } cases[] = {
        {"10", true, {{-0.1, true}, {0, false}, {10, false}, {10.1, true}}},
        {"1:", true, {{0.99, true}, {1, false}, {inf, false}}},
        {"0:", true, {{-0.01, true}, {0, false}}},
        {"~:10", true, {{-1e9, false}, {10, false}, {10.5, true}}},
        {"-2.5:3", true, {{-2.6, true}, {-2.5, false}, {3, false}, {3.01, true}}},
        {"@0:3", true, {{-0.1, false}, {0, true}, {3, true}, {3.1, false}}},
        {"@~:0", true, {{-5, true}, {0, true}, {0.1, false}}},
        {"", false, {}}, {"@", false, {}}, {"a", false, {}}, {"5:1", false, {}}, {"1:x", false, {}},
        {"~", false, {}}, {"1e999", false, {}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto range = parsePluginRange(c.text, &error);
        ASSERT_EQ(range.has_value(), c.valid) << c.text;
        if (!range) {
            // A refusal must name the offending text in its error message.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            continue;
        }
        for (const auto& [value, alerts] : c.alerts) EXPECT_EQ(range->alerts(value), alerts) << c.text << " " << value;
    }
}

// Builds an S2 reading at -45 with the given C/N. A margin, when given, becomes LinkMargin{cn -
// margin, margin}, so 9.0 and 5.2 give {3.8, 5.2}. Only a locked channel gets a nonzero BER.
DemodReading demod(int channel, bool power, bool locked, double cn, std::optional<double> margin) {
    DemodReading d;
    d.channel = channel;
    d.family = Family::S2;
    d.powerOn = power;
    d.locked = locked;
    d.inputLevelDbm = -45;
    d.inputLevelRaw = -45;
    d.cnDb = cn;
    d.ber = locked ? 1.4e-6 : 0;
    if (margin) d.margin = status::LinkMargin{cn - *margin, *margin};
    return d;
}

// Pairs the four readings with a default identity.
StatusReading reading(std::array<DemodReading, 4> demods) { return {Identity{}, demods}; }

TEST(PluginCheck, StatusFromLockMarginAndCn) {
    // A locked, powered channel with 9 dB C/N and a 5.2 dB margin, clear of the default margin
    // ranges seen in the expected lines: warning 1: and critical 0:.
    const auto good = [](int ch) { return demod(ch, true, true, 9.0, 5.2); };
    // Builds a CheckRequest from defaults and lets a lambda change only the fields a case needs.
    const auto asked = [](auto change) {
        CheckRequest request;
        change(request);
        return request;
    };
    // Each case expects a status and a substring of the line. After the bar, each value carries
    // its warning and critical ranges, as in 'ch1_margin'=5.2dB;1:;0:. A switched-off channel
    // drops out of the locked count unless expectLocked is set. With channels {1, 3}, ch2's lost
    // lock is ignored. A C/N of 7.5 lies between the 6: and 8: ranges and so only warns.
    const struct {
        const char* what;
        StatusReading reading;
        CheckRequest request;
        int status;
        const char* inLine;
    } cases[] = {
        {"all well", reading({good(1), good(2), good(3), good(4)}), {}, kPluginOk,
         "VELMAREN OK - 4 of 4 locked, lowest margin 5.2 dB (ch1) | 'ch1_locked'=1;;1:;0;1 'ch1_level'=-45dBm "
         "'ch1_cn'=9dB;; 'ch1_margin'=5.2dB;1:;0: 'ch1_ber'=0.0000014;;;0 'ch2_locked'"},
        {"margin below warning", reading({good(1), demod(2, true, true, 5, 0.4), good(3), good(4)}), {}, kPluginWarning,
         "VELMAREN WARNING - ch2 margin 0.4 dB (warning 1:); 4 of 4 locked, lowest margin 0.4 dB (ch2)"},
        {"margin below critical", reading({good(1), good(2), demod(3, true, true, 4, -0.3), good(4)}), {}, kPluginCritical,
         "VELMAREN CRITICAL - ch3 margin -0.3 dB (critical 0:)"},
        {"lock lost", reading({good(1), demod(2, true, false, 0, std::nullopt), good(3), good(4)}), {}, kPluginCritical,
         "VELMAREN CRITICAL - ch2 not locked; 3 of 4 locked"},
        {"switched off is no error", reading({good(1), good(2), good(3), demod(4, false, false, 0, std::nullopt)}), {},
         kPluginOk, "VELMAREN OK - 3 of 3 locked, lowest margin 5.2 dB (ch1), ch4 off | "},
        {"switched off when a lock is expected", reading({good(1), good(2), good(3), demod(4, false, false, 0, std::nullopt)}),
         asked([](CheckRequest& q) { q.expectLocked = true; }), kPluginCritical, "VELMAREN CRITICAL - ch4 switched off; 3 of 4 locked"},
        {"only the channels asked", reading({good(1), demod(2, true, false, 0, std::nullopt), good(3), good(4)}),
         asked([](CheckRequest& q) { q.channels = {1, 3}; }), kPluginOk, "VELMAREN OK - 2 of 2 locked"},
        {"C/N thresholds", reading({good(1), good(2), good(3), demod(4, true, true, 7.5, 2)}),
         asked([](CheckRequest& q) {
             // Both texts are valid, so no error string is passed.
             q.warningCn = parsePluginRange("8:", nullptr);
             q.criticalCn = parsePluginRange("6:", nullptr);
         }),
         kPluginWarning,
         "VELMAREN WARNING - ch4 C/N 7.5 dB (warning 8:)"},
        {"an unknown margin is no measurement", reading({demod(1, true, true, 9, std::nullopt), good(2), good(3), good(4)}),
         asked([](CheckRequest& q) { q.name = "rack1"; }), kPluginOk, "VELMAREN OK - rack1: 4 of 4 locked, lowest margin 5.2 dB (ch2) | 'ch1_locked'=1;;1:;0;1 "
         "'ch1_level'=-45dBm 'ch1_cn'=9dB;; 'ch1_ber'"},
    };
    for (const auto& c : cases) {
        const CheckResult result = evaluateCheck(c.request, c.reading);
        // The produced line is printed with each failure, so a wrong status shows what was
        // actually written.
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.line;
        EXPECT_NE(result.line.find(c.inLine), std::string::npos) << c.what << ": " << result.line;
    }
    // A reading that could not be made yields UNKNOWN, with the given text after the prefix.
    EXPECT_EQ(uncheckable("check: no answer").line, "VELMAREN UNKNOWN - check: no answer");
}

}  // namespace
}  // namespace vm::headless
