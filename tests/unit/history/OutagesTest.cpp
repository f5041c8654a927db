// Times without a reading on virtual time: what starts and ends an outage, and how the charts' periods and line
// runs follow from the outages and the readings.
#include "history/Periods.h"
#include "history/Recorder.h"
#include "control/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::history {
namespace {

status::S2Reading s2(bool locked) {
    status::S2Reading r;
    r.locked = locked;
    r.inputLevelDbm = -40;
    return r;
}

// One step a second: r a reading (channel 1 locked), u a reading with channel 1 unlocked, q one from a QPSK board
// on channel 1, n no answer, s a reply of the wrong length, f a request not sent, a an answer that is no reading.
struct Script {
    explicit Script(std::size_t capacity = Recorder::kDefaultCapacity) : recorder([this] { return nowMs; }, capacity) {}
    void run(const std::string& steps) {
        for (char c : steps) {
            events::StatusReadings readings{s2(c != 'u'), s2(true), s2(true), s2(true)};
            if (c == 'q') readings[0] = status::QpskReading{};
            switch (c) {
            case 'n': recorder.exchangeEnded(events::Outcome::NoStatus); break;
            case 's': recorder.exchangeEnded(events::Outcome::WrongSize); break;
            case 'f': recorder.exchangeEnded(events::Outcome::SendFailed); break;
            case 'a': recorder.exchangeEnded(events::Outcome::OutputSelected); break;
            default: recorder.recordReadings(readings);
            }
            nowMs += 1000;
        }
    }
    std::int64_t nowMs = 0;
    Recorder recorder;
};

TEST(Outages, StartAtAFailedExchangeAndEndAtTheNextAnswer) {
    struct Case {
        const char* steps;
        std::vector<Outage> outages;
    };
    const std::vector<Case> cases = {
        {"rrr", {}},
        {"rnnnr", {{1000, 4000, false}}},  // one silence, however many reads go unanswered
        {"rsr", {{1000, 2000, false}}},    // a reply of the wrong length is an answer, but no reading
        {"rfr", {{1000, 2000, false}}},
        {"rnsfr", {{1000, 4000, false}}},  // one failure after another: still one outage
        {"rnar", {{1000, 2000, false}}},   // any proper answer ends it
        {"rnrsr", {{1000, 2000, false}, {3000, 4000, false}}},
        {"rrn", {{2000, 2000, true}}},     // still silent
        {"nr", {{0, 1000, false}}},        // silent from the start
    };
    for (const Case& c : cases) {
        Script s;
        s.run(c.steps);
        EXPECT_EQ(std::vector<Outage>(s.recorder.outages().begin(), s.recorder.outages().end()), c.outages)
            << c.steps;
    }
}

TEST(Outages, ThoseOlderThanTheOldestReadingAreDropped) {
    Script s(3);
    s.run("rnrnrnrnr");  // the ring keeps the readings at 4, 6 and 8 s
    ASSERT_EQ(s.recorder.ring(1).at(0).timeMs, 4000);
    EXPECT_EQ(std::vector<Outage>(s.recorder.outages().begin(), s.recorder.outages().end()),
              (std::vector<Outage>{{3000, 4000, false}, {5000, 6000, false}, {7000, 8000, false}}));
}

TEST(Outages, WithinAnAxisAreCutToItAndAnOngoingOneRunsToItsEnd) {
    const std::deque<Outage> outages{{1000, 2000, false}, {3000, 5000, false}, {8000, 8000, true}};
    EXPECT_EQ(outagesWithin(outages, 0, 10000), (std::vector<Period>{{1000, 2000}, {3000, 5000}, {8000, 10000}}));
    EXPECT_EQ(outagesWithin(outages, 4000, 6000), (std::vector<Period>{{4000, 5000}}));
    EXPECT_EQ(outagesWithin(outages, 2000, 2500), (std::vector<Period>{}));  // ended where the axis starts
    EXPECT_EQ(outagesWithin(outages, 0, 7000), (std::vector<Period>{{1000, 2000}, {3000, 5000}}));
}

TEST(Outages, ThinnedJoinsTheClosestNeighboursFirst) {
    const std::vector<Period> p{{0, 10}, {50, 60}, {65, 70}, {200, 210}, {212, 220}};
    EXPECT_EQ(thinned(p, 5), p);
    EXPECT_EQ(thinned(p, 4), (std::vector<Period>{{0, 10}, {50, 60}, {65, 70}, {200, 220}}));
    EXPECT_EQ(thinned(p, 3), (std::vector<Period>{{0, 10}, {50, 70}, {200, 220}}));
    EXPECT_EQ(thinned(p, 1), (std::vector<Period>{{0, 220}}));
    EXPECT_EQ(thinned(p, 0), (std::vector<Period>{{0, 220}}));
}

// The runs a line joins: broken where an outage lies between two readings, or where the family changes.
TEST(Outages, RunsBreakAtEveryOutageAndAtAChangeOfFamily) {
    struct Case {
        const char* steps;
        std::size_t from;
        std::vector<history::Run> runs;
        std::size_t gapsShown = 100;
    };
    const std::vector<Case> cases = {
        {"rrr", 0, {{0, 3}}},
        {"rrnnrr", 0, {{0, 2}, {2, 4}}},
        {"rsrfrnar", 0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"rrqqr", 0, {{0, 2}, {2, 4}, {4, 5}}},
        {"rnrr", 1, {{1, 3}}},
        {"rrn", 0, {{0, 2}}},
        {"", 0, {}},
        {"rnrnrnrr", 0, {{0, 1}, {3, 5}}, 1},  // the readings inside outages joined for the chart are left out
    };
    for (const Case& c : cases) {
        Script s;
        s.run(c.steps);
        const std::vector<Period> gaps = thinned(outagesWithin(s.recorder.outages(), 0, s.nowMs), c.gapsShown);
        EXPECT_EQ(unbrokenRuns(s.recorder.ring(1), c.from, gaps), c.runs) << c.steps;
    }
}

// A period without lock ends where nothing more is read; lost lock after a lock is an alarm, never locked is not.
TEST(Outages, LockPeriodsStopWhereTheReadingsStop) {
    struct Case {
        const char* steps;
        std::vector<Period> alarms;
        std::vector<Period> unlocked;
        std::size_t gapsShown = 100;
    };
    const std::vector<Case> cases = {
        {"ruur", {{1000, 3000}}, {}},
        {"ruunnuur", {{1000, 3000}, {5000, 7000}}, {}},  // cut at the outage, again after it
        {"run", {{1000, 2000}}, {}},                     // cut by the silence that lasts
        {"rurn", {{1000, 2000}}, {}},
        {"uur", {}, {{0, 2000}}},
        {"rrru", {{3000, 4000}}, {}},                    // one reading: a second wide
        {"rununuur", {{1000, 2000}, {5000, 7000}}, {}, 1},  // nothing inside outages joined for the chart
    };
    for (const Case& c : cases) {
        Script s;
        s.run(c.steps);
        // The axis ends at the last step, as the window's does at the last reading or now.
        const std::int64_t end = s.nowMs - 1000;
        std::vector<Period> unlocked, alarms;
        const std::vector<Period> gaps = thinned(outagesWithin(s.recorder.outages(), 0, end), c.gapsShown);
        lockPeriods(s.recorder.ring(1), 0, end, gaps, unlocked, alarms);
        EXPECT_EQ(alarms, c.alarms) << c.steps;
        EXPECT_EQ(unlocked, c.unlocked) << c.steps;
    }
}

}  // namespace
}  // namespace vm::history
