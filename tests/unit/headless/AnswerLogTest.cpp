// The exporter's log of devices going silent and coming back: a line per change, none per failed poll.
#include "headless/metrics/AnswerLog.h"

#include <gtest/gtest.h>

namespace vm::headless {
namespace {

// One poll result of device 0: 'a' answered, 't' timeout, 'w' wrong size, 's' send failure.
PollResult poll(char what) {
    PollResult r;
    if (what == 'a') {
        r.exchange.outcome = Outcome::Answered;
        r.reading = StatusReading{};
    } else if (what == 'w') {
        r.exchange.outcome = Outcome::WrongSize;
        r.exchange.reply = Bytes(25, 0);
    } else if (what == 's') {
        r.exchange.outcome = Outcome::SendFailed;
        r.exchange.detail = "Network unreachable";
    }
    return r;
}

TEST(AnswerLog, OneLinePerChangeOfAnswering) {
    const std::string down = "device rack1 (127.0.0.2:56922) is not answering: ";
    const std::string up = "device rack1 (127.0.0.2:56922) answers again";
    const struct {
        const char* polls;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaaa", {}},                                // answering from the start says nothing
        {"tttt", {down + "timeout"}},                 // silent from the start: one line, not one per poll
        {"attta", {down + "timeout", up}},
        {"awtsa", {down + "wrong size (25 bytes)", up}},  // the first failure's reason; later ones say nothing
        {"asaaa", {down + "send failure (Network unreachable)", up}},
        {"tatat", {down + "timeout", up, down + "timeout", up, down + "timeout"}},
    };
    for (const auto& c : cases) {
        AnswerLog log({{"rack1", "127.0.0.2", 56922}});
        std::vector<std::string> lines;
        for (const char* p = c.polls; *p; ++p)
            if (const auto line = log.observe(poll(*p))) lines.push_back(*line);
        EXPECT_EQ(lines, c.lines) << c.polls;
    }
}

TEST(AnswerLog, DevicesAreTrackedApart) {
    AnswerLog log({{"a", "127.0.0.2", 1}, {"b", "127.0.0.3", 1}});
    PollResult silentB = poll('t');
    silentB.index = 1;
    EXPECT_FALSE(log.observe(poll('a')));
    EXPECT_EQ(log.observe(silentB), "device b (127.0.0.3:1) is not answering: timeout");
    EXPECT_FALSE(log.observe(poll('a')));
    PollResult unknown = poll('t');
    unknown.index = 7;
    EXPECT_FALSE(log.observe(unknown));
}

}  // namespace
}  // namespace vm::headless
