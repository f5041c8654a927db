// The alarm policy's events as notifications: each with the objects of its OBJECTS clause at the instance of its
// device and channel, and the values that raised it.
#include "SnmpFixture.h"
#include "snmp/Notifications.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using alarms::AlarmEvent;
using alarms::Condition;
using Reading = headless::StatusReading;

// Sets only the transition, condition, device name and channel. The margin and threshold keep
// their defaults unless the caller fills them in, as the critical case below does.
AlarmEvent event(Condition condition, bool raised, std::string device, int channel) {
    AlarmEvent e;
    e.transition = raised ? alarms::Transition::Raised : alarms::Transition::Cleared;
    e.condition = condition;
    e.device = std::move(device);
    e.channel = channel;
    return e;
}

// Device 0 answers with the fixture's readings except channel 2 (demods index 1), whose lock is
// `locked`, so successive calls can flip one lock and nothing else.
headless::PollResult lockOn2(bool locked) {
    return answered(0, [locked](Reading& s) { s.demods[1].locked = locked; });
}

TEST(Notifications, CarryTheirObjectsAtTheInstanceOfDeviceAndChannel) {
    // A device's position in this list, counted from 1, is its instance: rack1 ends in .1 and
    // rack2 in .2 in the expected OIDs. A channel adds its number after that, as in m + "4.2.2"
    // for rack2 channel 2.
    snmp::AgentState state({{"rack1", "10.1.2.3", 56922}, {"rack2", "10.1.2.4", 56922}}, 2000, "1.04");
    state.record(answered(0), 100);
    state.record(answered(1, [](Reading& s) { s.demods[1].locked = false; }), 150);
    // rack1's last poll is this silent one, so the values checked for its down notification come
    // from it and not from the answer at 100.
    state.record(silent(0), 200);
    const snmp::MibObjects objects(state);
    const std::string d = "1.3.6.1.4.1.32473.1.1.2.1.", m = "1.3.6.1.4.1.32473.1.1.3.1.";
    const std::string n = "1.3.6.1.4.1.32473.1.1.4.";  // severity and threshold, .0
    AlarmEvent critical = event(Condition::MarginCritical, true, "rack2", 4);
    // The notification carries tenths of a dB: -0.44 becomes -4 and the 0.0 threshold becomes 0.
    critical.marginDb = -0.44;
    critical.thresholdDb = 0.0;
    // Each row pairs an event with its trap OID and the ordered OIDs of its objects. Raised and
    // cleared forms of a condition differ in both: only the raised device-down carries d + "10",
    // and the cleared margin warning carries a severity but no threshold.
    const struct {
        AlarmEvent event;
        std::string trap;
        std::vector<std::string> objects;
    } cases[] = {
        {event(Condition::LockLost, true, "rack2", 2), "1.3.6.1.4.1.32473.1.0.1",
         {d + "2.2", m + "4.2.2", m + "3.2.2", m + "10.2.2"}},
        {event(Condition::LockLost, false, "rack2", 3), "1.3.6.1.4.1.32473.1.0.2", {d + "2.2", m + "4.2.3", m + "7.2.3"}},
        {critical, "1.3.6.1.4.1.32473.1.0.3",
         {d + "2.2", m + "7.2.4", m + "11.2.4", m + "12.2.4", n + "1.0", n + "2.0"}},
        {event(Condition::MarginWarning, false, "rack2", 1), "1.3.6.1.4.1.32473.1.0.4",
         {d + "2.2", m + "7.2.1", m + "11.2.1", m + "12.2.1", n + "1.0"}},
        {event(Condition::DeviceDown, true, "rack1", 0), "1.3.6.1.4.1.32473.1.0.5",
         {d + "2.1", d + "3.1", d + "5.1", d + "10.1"}},
        {event(Condition::DeviceDown, false, "rack2", 0), "1.3.6.1.4.1.32473.1.0.6", {d + "2.2", d + "3.2", d + "5.2"}},
    };
    for (const auto& c : cases) {
        const auto message = snmp::notificationFor(c.event, state, objects);
        ASSERT_TRUE(message) << c.trap;
        EXPECT_EQ(snmp::oidText(message->trapOid), c.trap);
        std::vector<std::string> oids;
        // Comparing whole vectors checks the order of the bindings as well as their OIDs.
        for (const snmp::Binding& b : message->objects) oids.push_back(snmp::oidText(b.oid));
        EXPECT_EQ(oids, c.objects) << c.trap;
    }
    const auto down = snmp::notificationFor(event(Condition::DeviceDown, true, "rack1", 0), state, objects);
    EXPECT_EQ(down->objects[0].value, snmp::text("rack1"));
    EXPECT_EQ(down->objects[2].value, snmp::integer(2));  // up: false
    EXPECT_EQ(down->objects[3].value, snmp::integer(2));  // last failure: noAnswer
    // The margin that raised the alarm, its severity (critical) and threshold.
    const auto low = snmp::notificationFor(critical, state, objects);
    EXPECT_EQ(low->objects[3].value, snmp::integer(-4));
    EXPECT_EQ(low->objects[4].value, snmp::integer(2));
    EXPECT_EQ(low->objects[5].value, snmp::integer(0));
    // A device name that is not among the agent's devices has no instance, so no notification is
    // built at all.
    EXPECT_FALSE(snmp::notificationFor(event(Condition::DeviceDown, true, "rack9", 0), state, objects));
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
    // The lock is compared with the last one seen before the silence, true at 300, so false at 700
    // counts as a change. Channel 1 never changed and stays at 0.
    EXPECT_EQ(state.devices()[0].lockChangeTicks[1], 700u);
    EXPECT_EQ(state.devices()[0].lockChangeTicks[0], 0u);
    state.record(silent(5), 900);  // not in the list: ignored
    // Index 5 matches no device, so the answer at 700 still leaves the only device up.
    EXPECT_TRUE(state.devices()[0].up);
}

}  // namespace
}  // namespace vm::test
