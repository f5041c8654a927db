// The MIB's objects over the agent's state, read by OID as a manager's GET and GETNEXT would: the OIDs are
// written out here, not taken from the code's layout, so a slip in the layout is caught.
#include "SnmpFixture.h"
#include "snmp/MibObjects.h"

#include <gtest/gtest.h>

#include <map>

namespace vm::test {
namespace {

using snmp::Oid;
using snmp::Value;

Oid parse(const std::string& dotted) {
    Oid o;
    std::size_t at = 0;
    while (at < dotted.size()) {
        const std::size_t dot = dotted.find('.', at);
        o.push_back(static_cast<std::uint32_t>(std::stoul(dotted.substr(at, dot - at))));
        at = dot == std::string::npos ? dotted.size() : dot + 1;
    }
    return o;
}

const std::string kRoot = "1.3.6.1.4.1.32473.1";
const std::string kDevice = kRoot + ".1.2.1.";  // column.device
const std::string kDemod = kRoot + ".1.3.1.";   // column.device.channel

class MibObjects : public ::testing::Test {
protected:
    MibObjects() : state({{"rack1", "10.1.2.3", 56922}, {"rack2", "10.1.2.4", 56922}}, 2000, "1.04") {}

    // Every instance a walk from the root meets, with its value.
    std::map<std::string, Value> walk(const snmp::MibObjects& objects) {
        std::map<std::string, Value> seen;
        Oid at = parse(kRoot);
        while (auto b = objects.next(at)) {
            EXPECT_LT(at, b->oid) << "a walk must move forward";
            EXPECT_EQ(objects.get(b->oid), b->value) << snmp::oidText(b->oid);
            seen[snmp::oidText(b->oid)] = b->value;
            at = b->oid;
        }
        return seen;
    }

    snmp::AgentState state;
};

TEST_F(MibObjects, AWalkMeetsEachValueThatAppliesAndNothingElse) {
    state.record(answered(0, [](headless::StatusReading& s) {
                     s.demods[1].locked = false;       // QPSK channel 2 unlocked
                     s.demods[1].margin.reset();
                     s.demods[3].margin.reset();       // S2 channel 4: a code without a reference figure
                 }),
                 1500);
    const snmp::MibObjects objects(state);
    const auto seen = walk(objects);

    const auto text = [](const std::string& s) { return snmp::text(s); };
    const std::map<std::string, Value> expected{
        {kRoot + ".1.1.1.0", text("1.04")},
        {kRoot + ".1.1.2.0", snmp::unsignedValue(2)},
        {kRoot + ".1.1.3.0", snmp::unsignedValue(2000)},
        {kDevice + "2.1", text("rack1")},
        {kDevice + "2.2", text("rack2")},
        {kDevice + "3.1", Value{Value::Type::IpAddress, 0, std::string("\x0a\x01\x02\x03", 4)}},
        {kDevice + "4.1", snmp::unsignedValue(56922)},
        {kDevice + "5.1", snmp::integer(1)},
        {kDevice + "5.2", snmp::integer(2)},  // not answered yet: false, and no identity
        {kDevice + "6.1", snmp::unsignedValue(3460)},
        {kDevice + "7.1", snmp::unsignedValue(1234)},
        {kDevice + "8.1", text("2.7")},
        {kDevice + "9.1", snmp::timeTicks(1500)},
        {kDevice + "9.2", snmp::timeTicks(0)},
        {kDevice + "10.1", snmp::integer(1)},
        {kDemod + "2.1.1", snmp::integer(1)},
        {kDemod + "2.1.3", snmp::integer(2)},
        {kDemod + "4.1.2", snmp::integer(2)},
        {kDemod + "5.1.3", snmp::integer(-450)},  // tenths of dBm, S2 only
        {kDemod + "6.1.1", snmp::integer(180)},   // the raw scale, QPSK only
        {kDemod + "7.1.1", snmp::integer(88)},
        {kDemod + "8.1.4", text("1.20e-07")},
        {kDemod + "9.1.3", snmp::unsignedValue(120)},
        {kDemod + "10.1.1", text("QPSK 3/4")},
        {kDemod + "10.1.3", text("8PSK 3/5")},
        {kDemod + "11.1.3", snmp::integer(55)},
        {kDemod + "12.1.1", snmp::integer(33)},
        {kDemod + "13.1.2", snmp::timeTicks(0)},
    };
    for (const auto& [oid, value] : expected) {
        const auto it = seen.find(oid);
        ASSERT_NE(it, seen.end()) << oid;
        EXPECT_EQ(it->second, value) << oid;
    }
    // Absent: what does not apply to the family, what an unlocked demodulator cannot measure, an unknown margin,
    // and every demodulator of a device that has not answered.
    for (const std::string& oid : {kDemod + "5.1.1", kDemod + "6.1.3", kDemod + "7.1.2", kDemod + "8.1.2",
                                   kDemod + "9.1.2", kDemod + "11.1.2", kDemod + "12.1.4", kDemod + "2.2.1",
                                   kDevice + "6.2", kDevice + "10.2"}) {
        EXPECT_EQ(seen.count(oid), 0u) << oid;
        EXPECT_FALSE(objects.get(parse(oid))) << oid;
    }
    // 3 scalars, 9 + 5 device cells, 4 x 12 demodulator cells less the level each family lacks, the three
    // measurements of the unlocked one and two unknown margins (and none of device 2).
    EXPECT_EQ(seen.size(), 3u + 14u + 4u * 12u - 4u - 3u - 2u * 2u);
    EXPECT_FALSE(objects.next(parse(kDemod + "13.1.4")));
    EXPECT_FALSE(objects.next(parse("1.3.6.1.4.1.32473.2")));
    EXPECT_EQ(objects.next(parse("1.3.6.1.4.1.32473"))->oid, parse(kRoot + ".1.1.1.0"));
    EXPECT_EQ(objects.next(parse(kDemod + "7.1.1.0"))->oid, parse(kDemod + "7.1.3"));
}

TEST(MibValues, ScaledFiguresAndAddresses) {
    EXPECT_EQ(snmp::tenths(8.8), 88);
    EXPECT_EQ(snmp::tenths(-0.05), -1);
    EXPECT_EQ(snmp::berPerBillion(1.2e-7), 120);
    EXPECT_EQ(snmp::berPerBillion(4e-10), 0);
    EXPECT_EQ(snmp::berPerBillion(0.5), 500000000);
    EXPECT_EQ(snmp::berPerBillion(7.0), 4000000000);  // beyond any ratio, and within Unsigned32
    EXPECT_EQ(snmp::berText(0.0), "0.00e+00");
    EXPECT_FALSE(snmp::ipAddress("10.1.2"));
    EXPECT_FALSE(snmp::ipAddress("10.1.2.256"));
    EXPECT_FALSE(snmp::ipAddress("10.1.2.3x"));
}

}  // namespace
}  // namespace vm::test
