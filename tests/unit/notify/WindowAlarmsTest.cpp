// The window's alarms on virtual time: its status replies and its unanswered exchanges reach the alarm policy, and
// what the policy raises and clears lands in the event log beside the recorder's own events.
#include "notify/WindowAlarms.h"
#include "platform/fake/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::notify {
namespace {

events::StatusReadings readings(bool channel2Locked) {
    events::StatusReadings r;
    for (std::size_t i = 0; i < r.size(); ++i) {
        status::S2Reading s;
        s.locked = i != 1 || channel2Locked;
        r[i] = s;
    }
    return r;
}

TEST(WindowAlarms, StatusRepliesAndSilenceRaiseAndClearIntoTheEventLog) {
    VirtualClock clock;
    events::EventBus events;
    events.now = [&clock] { return clock.elapsedMs(); };
    history::Recorder recorder([&clock] { return clock.elapsedMs(); });
    history::attach(recorder, events);
    std::string address = "127.0.0.2";
    WindowAlarms alarms({}, events, clock, [&clock] { return clock.elapsedMs(); }, [&address] { return address; },
                        recorder, [](const std::string&) {});

    auto poll = [&](auto publish) {
        publish();
        clock.advance(2000);
    };
    poll([&] { events.publishStatus(readings(true)); });
    poll([&] { events.publishStatus(readings(false)); });  // lock lost: raised at once
    for (int i = 0; i < 8; ++i) poll([&] { events.publishStatus(readings(true)); });  // cleared 10 s after
    poll([&] { events.publish(events::Outcome::NoStatus); });
    poll([&] { events.publish(events::Outcome::WrongSize); });  // the second miss in a row: the device is down
    poll([&] { events.publishStatus(readings(true)); });

    std::vector<std::string> alarmEvents;
    for (const history::Event& e : recorder.events())
        if (e.kind == history::EventKind::AlarmRaised || e.kind == history::EventKind::AlarmCleared)
            alarmEvents.push_back(std::string(history::kindName(e.kind)) + " " + std::to_string(e.channel) + " " +
                                  (e.alarm ? "alarm" : "-"));
    EXPECT_EQ(alarmEvents, (std::vector<std::string>{"alarm_raised 2 alarm", "alarm_cleared 2 -",
                                                     "alarm_raised 0 alarm", "alarm_cleared 0 -"}));
}

}  // namespace
}  // namespace vm::notify
