// The notifiers' parts that need no receiver: the queue's order, back-off and counts, the JSON object and the
// environment of an alarm, the syslog line.
#include "notify/AlarmFormats.h"
#include "notify/DeliveryQueue.h"
#include "notify/Syslog.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

namespace vm::notify {
namespace {

using namespace std::chrono_literals;

// Capacity 3 with a third Backoff field of 0: "a" is retried while the receiver is down and is
// never dropped, as the final counts show.
TEST(DeliveryQueue, DeliversInOrderRetriesAndCountsWhatItLoses) {
    std::mutex m;
    std::vector<std::string> attempts;
    std::atomic<bool> receiverUp{false};
    {
        DeliveryQueue q(3, Backoff{0.01, 0.02, 0}, [&](const std::string& item) {
            std::lock_guard lock(m);
            attempts.push_back(item);
            // Failed drops an item at once with no retry, so "refused" is attempted exactly once.
            if (item == "refused") return Attempt::Failed;
            return receiverUp ? Attempt::Delivered : Attempt::Retry;
        });
        EXPECT_TRUE(q.push("a"));
        EXPECT_TRUE(q.push("refused"));
        EXPECT_TRUE(q.push("b"));
        // Three items fill the queue, so the fourth push is refused and counted in dropped().
        EXPECT_FALSE(q.push("c"));  // the receiver is down and the queue full: "a" stays at its head
        // drain returns false when the queue has not emptied within the time given; here "a" is
        // still waiting.
        EXPECT_FALSE(q.drain(100ms));
        receiverUp = true;
        EXPECT_TRUE(q.drain(5s));
        EXPECT_EQ(q.delivered(), 2u);
        EXPECT_EQ(q.dropped(), 2u);  // "c" overflowed, "refused" was refused
    }
    // The inner block has already ended the queue's lifetime; the lock is still taken because the
    // callback wrote attempts under it.
    std::lock_guard lock(m);
    ASSERT_GE(attempts.size(), 4u);
    EXPECT_EQ(attempts.front(), "a");
    // The final three attempts are in push order: "a", then "refused", then "b", so a refused item
    // does not hold up what is behind it. The attempts before them are retries of "a".
    EXPECT_EQ(std::vector<std::string>(attempts.end() - 3, attempts.end()),
              (std::vector<std::string>{"a", "refused", "b"}));
}

TEST(DeliveryQueue, GivesUpAfterItsRetries) {
    std::atomic<int> tries{0};
    DeliveryQueue q(10, Backoff{0.001, 0.001, 2}, [&](const std::string&) {
        ++tries;
        return Attempt::Retry;
    });
    q.push("x");
    EXPECT_TRUE(q.drain(5s));
    // A third Backoff field of 2 gives 1 + 2 = 3 attempts; after that the item is dropped, and
    // drain still returns true because the queue is empty.
    EXPECT_EQ(tries, 3);  // the first attempt and two retries
    EXPECT_EQ(q.dropped(), 1u);
    EXPECT_EQ(q.delivered(), 0u);
}

// The device name holds quotes so that escaping is checked in both the JSON and the environment.
alarms::AlarmEvent marginEvent() {
    alarms::AlarmEvent e;
    e.condition = alarms::Condition::MarginCritical;
    e.severity = alarms::Severity::Critical;
    e.device = "rack \"1\"";
    e.channel = 3;
    e.timeMs = 1'796'724'004'220;  // 2026-12-08T10:00:04.220Z
    // sinceMs lies 4220 ms before timeMs, which shows up as the two timestamps differing by 4.220
    // s.
    e.sinceMs = 1'796'724'000'000;
    e.marginDb = -0.25;
    e.thresholdDb = 0.0;
    e.missedPolls = 5;  // not a device alarm: not shown
    return e;
}

TEST(AlarmFormats, JsonAndEnvironmentCarryTheSameEvent) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(alarmJson(marginEvent()))).object();
    EXPECT_EQ(o["time"].toString(), "2026-12-08T10:00:04.220Z");
    EXPECT_EQ(o["since"].toString(), "2026-12-08T10:00:00.000Z");
    EXPECT_EQ(o["kind"].toString(), "alarm_raised");
    EXPECT_EQ(o["condition"].toString(), "margin_critical");
    EXPECT_EQ(o["severity"].toString(), "critical");
    EXPECT_EQ(o["device"].toString(), "rack \"1\"");
    EXPECT_EQ(o["channel"].toInt(), 3);
    EXPECT_EQ(o["margin_db"].toDouble(), -0.25);
    EXPECT_EQ(o["threshold_db"].toDouble(), 0.0);
    EXPECT_TRUE(o["missed_polls"].isNull());
    EXPECT_TRUE(o["alarm"].toBool());
    // The text shows the margin to one decimal, so -0.25 reads -0.2.
    EXPECT_EQ(o["text"].toString(), "rack \"1\" demodulator 3: link margin -0.2 dB below critical threshold 0.0 dB, alarm raised");

    // Only transition, condition and device are set: channel and margin come out null, and
    // missed_polls is present as 0 because DeviceDown is a device alarm.
    alarms::AlarmEvent down;
    down.transition = alarms::Transition::Cleared;
    down.condition = alarms::Condition::DeviceDown;
    down.device = "rack2";
    const QJsonObject d = QJsonDocument::fromJson(QByteArray::fromStdString(alarmJson(down))).object();
    EXPECT_TRUE(d["channel"].isNull());
    EXPECT_TRUE(d["margin_db"].isNull());
    EXPECT_EQ(d["missed_polls"].toInt(), 0);
    EXPECT_EQ(d["kind"].toString(), "alarm_cleared");
    EXPECT_FALSE(d["alarm"].toBool());

    const std::vector<std::string> env = alarmEnvironment(marginEvent());
    // Unlike the JSON, the environment gives a missing value as an empty string, and the zero
    // threshold as "0".
    for (const char* v : {"VELMAREN_ALARM_KIND=alarm_raised", "VELMAREN_ALARM_CONDITION=margin_critical",
                          "VELMAREN_ALARM_SEVERITY=critical", "VELMAREN_ALARM_DEVICE=rack \"1\"",
                          "VELMAREN_ALARM_CHANNEL=3", "VELMAREN_ALARM_TIME=2026-12-08T10:00:04.220Z",
                          "VELMAREN_ALARM_MARGIN_DB=-0.25", "VELMAREN_ALARM_THRESHOLD_DB=0",
                          "VELMAREN_ALARM_MISSED_POLLS="})
        EXPECT_NE(std::find(env.begin(), env.end(), v), env.end()) << v;
}

TEST(Syslog, PriorityFromFacilitySeverityAndTransition) {
    // The priority is facility * 8 + severity: 16 * 8 = 128, plus 2 for crit gives 130, plus 4 for
    // warning gives 132, plus 5 for notice gives 133.
    const Syslog log(16, "/nonexistent/log", "velmaren-exporter");
    alarms::AlarmEvent e = marginEvent();
    EXPECT_TRUE(log.line(e).starts_with("<130>"));  // local0 crit
    e.severity = alarms::Severity::Warning;
    EXPECT_TRUE(log.line(e).starts_with("<132>"));  // local0 warning
    e.transition = alarms::Transition::Cleared;
    // A cleared transition uses notice whatever the severity.
    EXPECT_TRUE(log.line(e).starts_with("<133>"));  // local0 notice
    EXPECT_NE(log.line(e).find(" velmaren-exporter["), std::string::npos);
    EXPECT_TRUE(log.line(e).ends_with("(margin_critical, warning)"));

    // Nothing can be sent to a path that does not exist: send returns false and counts the line in
    // dropped() instead of stopping the caller.
    Syslog nowhere(3, "/nonexistent/log", "t");
    EXPECT_FALSE(nowhere.send(e));  // nobody listening: lost, counted, and the caller goes on
    EXPECT_EQ(nowhere.dropped(), 1u);
}

}  // namespace
}  // namespace vm::notify
