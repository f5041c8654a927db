// From readings to alarm changes to notifications: each alarm raised and cleared once along a run of polls, and
// each notification carrying the objects of its OBJECTS clause at the instance of its device and channel.
#include "SnmpFixture.h"
#include "snmp/Notifications.h"
#include "snmp/ReadingAlarms.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using snmp::Alarm;
using snmp::AlarmChange;
using Reading = headless::StatusReading;

headless::PollResult lockOn2(bool locked) {
    return answered(0, [locked](Reading& s) {
        s.demods[1].locked = locked;
        if (!locked) s.demods[1].margin.reset();
    });
}
headless::PollResult marginOn3(double db) {
    return answered(0, [db](Reading& s) { s.demods[2].margin = status::LinkMargin{5.5, db}; });
}

struct PollRun {
    const char* what;
    std::vector<headless::PollResult> polls;
    std::vector<AlarmChange> changes;
};

TEST(ReadingAlarms, EachAlarmIsRaisedAndClearedOnce) {
    const PollRun runs[] = {
        {"locked, lost, lost, regained",
         {lockOn2(true), lockOn2(false), lockOn2(false), lockOn2(true)},
         {{Alarm::LockLost, true, 0, 2}, {Alarm::LockLost, false, 0, 2}}},
        {"never locked since the start: nothing was lost", {lockOn2(false), lockOn2(false)}, {}},
        {"a lock lost while the device was silent counts when it answers",
         {lockOn2(true), silent(0), lockOn2(false)},
         {{Alarm::LockLost, true, 0, 2}}},
        {"margin low, wavering under the hysteresis, restored",
         {marginOn3(3.3), marginOn3(2.9), marginOn3(3.2), marginOn3(2.8), marginOn3(3.49), marginOn3(3.5)},
         {{Alarm::MarginLow, true, 0, 3}, {Alarm::MarginLow, false, 0, 3}}},
        {"an unknown margin neither raises nor clears",
         {marginOn3(2.0), answered(0, [](Reading& s) { s.demods[2].margin.reset(); }), marginOn3(2.0)},
         {{Alarm::MarginLow, true, 0, 3}}},
        {"one missed poll is no outage; two are, and the answer ends it",
         {answered(0), silent(0), answered(0), silent(0), silent(0, headless::Outcome::WrongSize), silent(0),
          answered(0)},
         {{Alarm::DeviceDown, true, 0, 0}, {Alarm::DeviceDown, false, 0, 0}}},
        {"a device never heard from is not down", {silent(0), silent(0), silent(0)}, {}},
    };
    for (const PollRun& run : runs) {
        snmp::ReadingAlarms alarms(1, snmp::AlarmThresholds{});
        std::vector<AlarmChange> changes;
        for (const auto& poll : run.polls)
            for (const AlarmChange& c : alarms.observe(poll)) changes.push_back(c);
        EXPECT_EQ(changes, run.changes) << run.what;
    }
}

TEST(Notifications, CarryTheirObjectsAtTheInstanceOfDeviceAndChannel) {
    snmp::AgentState state({{"rack1", "10.1.2.3", 56922}, {"rack2", "10.1.2.4", 56922}}, 2000, "1.04");
    state.record(answered(0), 100);
    state.record(answered(1, [](Reading& s) { s.demods[1].locked = false; }), 150);
    state.record(silent(0), 200);
    const snmp::MibObjects objects(state);
    const std::string d = "1.3.6.1.4.1.32473.1.1.2.1.", m = "1.3.6.1.4.1.32473.1.1.3.1.";
    const struct {
        AlarmChange change;
        std::string trap;
        std::vector<std::string> objects;
    } cases[] = {
        {{Alarm::LockLost, true, 1, 2}, "1.3.6.1.4.1.32473.1.0.1", {d + "2.2", m + "4.2.2", m + "3.2.2", m + "10.2.2"}},
        {{Alarm::LockLost, false, 1, 3}, "1.3.6.1.4.1.32473.1.0.2", {d + "2.2", m + "4.2.3", m + "7.2.3"}},
        {{Alarm::MarginLow, true, 1, 4}, "1.3.6.1.4.1.32473.1.0.3", {d + "2.2", m + "7.2.4", m + "11.2.4", m + "12.2.4"}},
        {{Alarm::MarginLow, false, 1, 1}, "1.3.6.1.4.1.32473.1.0.4", {d + "2.2", m + "7.2.1", m + "11.2.1", m + "12.2.1"}},
        {{Alarm::DeviceDown, true, 0, 0}, "1.3.6.1.4.1.32473.1.0.5", {d + "2.1", d + "3.1", d + "5.1", d + "10.1"}},
        {{Alarm::DeviceDown, false, 1, 0}, "1.3.6.1.4.1.32473.1.0.6", {d + "2.2", d + "3.2", d + "5.2"}},
    };
    for (const auto& c : cases) {
        const snmp::NotificationMessage n = snmp::notificationFor(c.change, objects);
        EXPECT_EQ(snmp::oidText(n.trapOid), c.trap);
        std::vector<std::string> oids;
        for (const snmp::Binding& b : n.objects) oids.push_back(snmp::oidText(b.oid));
        EXPECT_EQ(oids, c.objects) << c.trap;
    }
    const auto down = snmp::notificationFor({Alarm::DeviceDown, true, 0, 0}, objects);
    EXPECT_EQ(down.objects[0].value, snmp::text("rack1"));
    EXPECT_EQ(down.objects[2].value, snmp::integer(2));  // up: false
    EXPECT_EQ(down.objects[3].value, snmp::integer(2));  // last failure: noAnswer
}

TEST(AgentState, KeepsWhenLockLastChangedAcrossSilence) {
    snmp::AgentState state({{"rack1", "10.1.2.3", 56922}}, 2000, "1.04");
    state.record(lockOn2(true), 100);
    state.record(lockOn2(true), 300);
    EXPECT_EQ(state.devices()[0].lockChangeTicks[1], 0u);  // no change seen yet
    state.record(silent(0), 500);
    EXPECT_FALSE(state.devices()[0].demods);
    EXPECT_EQ(state.devices()[0].lastAnswerTicks, 300u);
    state.record(lockOn2(false), 700);
    EXPECT_EQ(state.devices()[0].lockChangeTicks[1], 700u);
    EXPECT_EQ(state.devices()[0].lockChangeTicks[0], 0u);
    state.record(silent(5), 900);  // not in the list: ignored
    EXPECT_TRUE(state.devices()[0].up);
}

}  // namespace
}  // namespace vm::test
