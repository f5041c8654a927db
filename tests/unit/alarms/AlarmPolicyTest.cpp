// The alarm policy on virtual time: what flickers raises once, what stays away long enough clears once, and a
// single missed poll is no outage.
#include "alarms/AlarmPolicy.h"
#include "platform/fake/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm::alarms {
namespace {

// One poll a second: channel 1's state, or none for a poll without an answer.
using Poll = std::optional<DemodState>;

// The default 5 dB margin lies well above the default 1 dB warning threshold. In these scenarios a
// first field of false (board off) never counts as a lock loss.
DemodState locked(std::optional<double> marginDb = 5.0) { return {true, true, marginDb}; }
DemodState unlocked() { return {true, false, std::nullopt}; }

struct Scenario {
    const char* name;
    std::function<std::vector<Poll>()> polls;  // second 0, 1, 2, ...
    std::vector<std::string> expected;         // "raised lock_lost 1 at 1s" ...
    int settleSeconds = 60;                    // time left running after the last poll
    std::function<void(PolicyConfig&)> tweak = [](PolicyConfig&) {};
};

// Builds n polls by calling f with each second from 0 to n - 1.
std::vector<Poll> repeat(int n, std::function<Poll(int second)> f) {
    std::vector<Poll> polls;
    for (int s = 0; s < n; ++s) polls.push_back(f(s));
    return polls;
}

// Channel 1 takes the scenario's state and channels 2 to 4 always answer locked. The clock moves
// one second after each poll, so poll k is seen at k s. Each event is written as whole seconds,
// with "+" if it fell between seconds.
std::vector<std::string> run(const Scenario& scenario) {
    VirtualClock clock;
    PolicyConfig config;
    scenario.tweak(config);
    // The policy's time source is the clock's elapsed time, so event times count from 0 at the
    // first poll.
    AlarmPolicy policy(config, clock, [&clock] { return clock.elapsedMs(); });
    std::vector<std::string> seen;
    policy.alarms.add([&seen](const AlarmEvent& e) {
        seen.push_back(std::string(e.transition == Transition::Raised ? "raised " : "cleared ") +
                       conditionName(e.condition) + " " + std::to_string(e.channel) + " at " +
                       std::to_string(e.timeMs / 1000) + "s" + (e.timeMs % 1000 ? "+" : ""));
    });
    for (const Poll& p : scenario.polls()) {
        if (p)
            policy.answered("rack1", {*p, locked(), locked(), locked()});
        else
            policy.missed("rack1");
        clock.advance(1000);
    }
    // The settle time lets pending raise and clear delays run out after the last poll.
    clock.advance(scenario.settleSeconds * 1000);
    return seen;
}

// Traces with the defaults. Toggling: the first loss at 1 s raises at once; the last poll at 60 s
// is locked, and the clear comes 10 s later at 70 s. Recovering: 0.5 dB from 5 s raises at 15 s;
// 1.6 dB, above 1.0 + 0.5, from 20 s clears at 30 s. Below zero: -0.2 dB from 2 s raises warning
// and critical together at 12 s. Two misses at 7 and 8 s raise device_down at 8 s, and the answer
// at 9 s clears it.
const Scenario kScenarios[] = {
    {"LockTogglingEverySecondForAMinuteRaisesOnceAndClearsOnce",
     [] { return repeat(61, [](int s) -> Poll { return s % 2 ? unlocked() : locked(); }); },
     {"raised lock_lost 1 at 1s", "cleared lock_lost 1 at 70s"}},
    {"LockNeverHadIsNoLoss", [] { return repeat(20, [](int) -> Poll { return unlocked(); }); }, {}},
    {"LockLostAndKeptStaysRaised",
     [] { return repeat(30, [](int s) -> Poll { return s < 5 ? locked() : unlocked(); }); },
     {"raised lock_lost 1 at 5s"}},
    {"BoardSwitchedOffIsNoLockLoss",
     [] { return repeat(20, [](int s) -> Poll { return s < 5 ? locked() : DemodState{false, false, std::nullopt}; }); },
     {}},
    {"LockRaiseDelayOutlastsAShortLoss",
     [] { return repeat(20, [](int s) -> Poll { return s >= 5 && s < 8 ? unlocked() : locked(); }); },
     {},
     60,
     [](PolicyConfig& c) { c.lock.raiseSeconds = 5; }},
    // Margin between the warning threshold and threshold + hysteresis after its first dip: one alarm, kept.
    {"MarginHoveringInsideTheHysteresisRaisesOnce",
     [] {
         // From 10 s the margin alternates 1.4 on even seconds and 0.9 on odd ones. Since 1.4
         // stays below 1.0 + 0.5, it never counts as recovered, and the alarm stays raised through
         // the settle time.
         return repeat(120, [](int s) -> Poll {
             return s < 10 ? locked(3.0) : locked(s % 2 ? 0.9 : 1.4);
         });
     },
     {"raised margin_warning 1 at 21s"}},  // below 1 dB from 11 s, held for the 10 s raise delay
    {"MarginRecoveringPastTheHysteresisClearsAfterTheClearDelay",
     [] { return repeat(40, [](int s) -> Poll { return locked(s >= 5 && s < 20 ? 0.5 : 1.6); }); },
     {"raised margin_warning 1 at 15s", "cleared margin_warning 1 at 30s"}},
    {"MarginDipShorterThanTheRaiseDelayRaisesNothing",
     [] { return repeat(40, [](int s) -> Poll { return locked(s >= 5 && s < 12 ? 0.5 : 3.0); }); },
     {}},
    {"MarginBelowZeroRaisesWarningAndCritical",
     [] { return repeat(20, [](int s) -> Poll { return locked(s < 2 ? 3.0 : -0.2); }); },
     {"raised margin_warning 1 at 12s", "raised margin_critical 1 at 12s"}},
    {"UnknownMarginIsNoLowMargin",
     [] { return repeat(30, [](int) -> Poll { return locked(std::nullopt); }); },
     {}},
    {"OneMissedPollRaisesNothing",
     [] { return repeat(20, [](int s) -> Poll { return s == 7 ? Poll{} : locked(); }); },
     {}},
    {"TwoMissedPollsRaiseDeviceDownAndAnAnswerClearsIt",
     [] { return repeat(20, [](int s) -> Poll { return s == 7 || s == 8 ? Poll{} : locked(); }); },
     {"raised device_down 0 at 8s", "cleared device_down 0 at 9s"}},
    {"MissedPollsCountedInARowOnly",
     [] { return repeat(20, [](int s) -> Poll { return s % 2 ? Poll{} : locked(); }); },
     {}},
    {"DeviceDownAfterTheConfiguredRun",
     [] { return repeat(20, [](int s) -> Poll { return s >= 3 && s < 7 ? Poll{} : locked(); }); },
     {"raised device_down 0 at 6s", "cleared device_down 0 at 12s"},
     60,
     [](PolicyConfig& c) {
         // Misses at 3, 4, 5 and 6 s: the fourth raises at 6 s. The answer at 7 s starts the 5 s
         // clear delay, so the clear comes at 12 s.
         c.missedPolls = 4;
         c.device.clearSeconds = 5;
     }},
};

class AlarmPolicyScenario : public testing::TestWithParam<Scenario> {};

// The whole ordered list is compared, so a missing, extra or mistimed event fails.
TEST_P(AlarmPolicyScenario, RaisesAndClearsAsExpected) { EXPECT_EQ(run(GetParam()), GetParam().expected); }

// Each test is named after Scenario::name, so names must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Table, AlarmPolicyScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// The events carry what a notification shows: device, severity, the margin and the threshold, since when.
TEST(AlarmPolicy, EventsCarryTheirValuesAndActiveListsRaisedAlarms) {
    VirtualClock clock;
    PolicyConfig config;
    // With no margin raise delay, the first low answer raises at once.
    config.margin.raiseSeconds = 0;
    // The time source is offset by 1,000,000 ms, so an event's timeMs must come from this function
    // and not from the clock.
    AlarmPolicy policy(config, clock, [&clock] { return clock.elapsedMs() + 1'000'000; });
    std::vector<AlarmEvent> seen;
    policy.alarms.add([&seen](const AlarmEvent& e) { seen.push_back(e); });
    // Channel 2's 0.7 dB is below the default 1.0 dB warning; channels are numbered from 1 by
    // position, so the event reports channel 2.
    policy.answered("rack7", {locked(), locked(0.7), locked(), locked()});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].device, "rack7");
    EXPECT_EQ(seen[0].channel, 2);
    EXPECT_EQ(seen[0].condition, Condition::MarginWarning);
    EXPECT_EQ(seen[0].severity, Severity::Warning);
    EXPECT_EQ(seen[0].marginDb, 0.7);
    EXPECT_EQ(seen[0].thresholdDb, 1.0);
    EXPECT_EQ(seen[0].timeMs, 1'000'000);
    ASSERT_EQ(policy.active().size(), 1u);
    EXPECT_EQ(policy.active()[0].channel, 2);

    // Another device's alarms are its own.
    policy.missed("rack8");
    // The second miss reaches the default of two, raising a critical device_down that carries the
    // count. rack7's margin alarm stays active, so two alarms are active.
    policy.missed("rack8");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].device, "rack8");
    EXPECT_EQ(seen[1].missedPolls, 2);
    EXPECT_EQ(seen[1].severity, Severity::Critical);
    EXPECT_EQ(policy.active().size(), 2u);
}

}  // namespace
}  // namespace vm::alarms
