// The simulator's fleet: consecutive addresses, its own identity each, readings that move but stay near home.
#include "HeadlessFixture.h"
#include "headless/Poller.h"
#include "sim/Fleet.h"
#include "sim/SimOptions.h"

namespace vm::headless::test {
namespace {

TEST(FleetAddresses, CountOnAcrossTheLastByte) {
    EXPECT_EQ(sim::nextAddress("127.0.0.2", 0), "127.0.0.2");
    EXPECT_EQ(sim::nextAddress("127.0.0.2", 99), "127.0.0.101");
    EXPECT_EQ(sim::nextAddress("127.0.0.255", 1), "127.0.1.0");
    EXPECT_EQ(sim::nextAddress("255.255.255.255", 1), "");
    EXPECT_EQ(sim::nextAddress("127.0.0", 1), "");
    EXPECT_EQ(sim::parseOptions({"--devices", "100"}).devices, 100);
    EXPECT_FALSE(sim::parseOptions({"--devices", "0"}).error.empty());
    EXPECT_FALSE(sim::parseOptions({"--devices", "251"}).error.empty());
}

TEST_F(HeadlessTest, AFleetAnswersOnEveryAddressAndDevicesStopAndStartAlone) {
    sim::SimConfig base;
    base.port = kPort;
    sim::Fleet fleet(network, clock, base, 3);
    ASSERT_TRUE(fleet.start(nullptr));
    Poller poller(network, clock, time,
                  {{"a", "127.0.0.2", kPort}, {"b", "127.0.0.3", kPort}, {"c", "127.0.0.4", kPort}}, 2000);
    std::map<std::size_t, PollResult> last;
    // Results are kept by device index, with the latest one for each device winning.
    poller.onResult = [&](const PollResult& r) { last[r.index] = r; };
    ASSERT_TRUE(poller.start(nullptr));
    // Half a second of virtual time gives every device its first answer.
    clock.advance(500);
    ASSERT_EQ(last.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(last[i].reading) << i;
        // Serial numbers count up from 1234, one per device.
        EXPECT_EQ(last[i].reading->identity.serialNumber, 1234 + static_cast<int>(i));
    }

    EXPECT_EQ(fleet.control("stop 2"), "stopped 2 127.0.0.3");
    EXPECT_EQ(fleet.control("list"), "1=127.0.0.2 2=127.0.0.3(stopped) 3=127.0.0.4");
    EXPECT_EQ(fleet.control("stop 4").substr(0, 6), "error:");
    // After another 2000 ms the stopped device yields a result without a reading, while its
    // neighbours still answer.
    clock.advance(2000);
    EXPECT_FALSE(last[1].reading);
    EXPECT_TRUE(last[0].reading && last[2].reading);
    EXPECT_EQ(fleet.control("start 2"), "started 2 127.0.0.3");
    clock.advance(2000);
    EXPECT_TRUE(last[1].reading);
}

TEST_F(HeadlessTest, FleetReadingsSwingSlowlyAroundTheirStart) {
    sim::SimConfig base;
    base.port = kPort;
    sim::Fleet fleet(network, clock, base, 2);
    ASSERT_TRUE(fleet.start(nullptr));
    // A freshly built SimDevice gives board 2's starting values to measure drift against.
    const sim::Slot start = sim::SimDevice().boards[2];
    std::set<int> levels;
    int previous = fleet.device(0).device.boards[2].levelDbm;
    for (int s = 0; s < 120; ++s) {
        // Over 120 variation periods the level stays within 3 dB of the start and C/N within 15
        // tenths, and BER never reaches 0.
        clock.advance(sim::Fleet::kVaryMs);
        const sim::Slot& now = fleet.device(0).device.boards[2];
        EXPECT_LE(std::abs(now.levelDbm - start.levelDbm), 3);
        EXPECT_LE(std::abs(now.cnTenths - start.cnTenths), 15);
        EXPECT_LE(std::abs(now.levelDbm - previous), 1);  // slowly: at most a dB a second
        EXPECT_GE(now.berE7, 1);
        previous = now.levelDbm;
        levels.insert(now.levelDbm);
    }
    // The level must really move, through at least five distinct values, and the two devices must
    // not vary in lockstep.
    EXPECT_GE(levels.size(), 5u);
    EXPECT_NE(fleet.device(0).device.boards[2].cnTenths, fleet.device(1).device.boards[2].cnTenths);
}

// Signal faults commanded while the fleet runs start at once, on the device named, and end with "steady"; given at
// start, each device keeps only its own.
TEST_F(HeadlessTest, FleetSignalFaultsReachOnlyTheDeviceNamed) {
    sim::SimConfig base;
    base.port = kPort;
    // Each ramp names its device first: the first goes only to index 0 on channel 2, the second
    // only to index 1 on channel 4.
    base.cnRamps = {{1, 2, 9.0, 3.0, 10, {}}, {2, 4, 9.0, 3.0, 10, {}}};
    sim::Fleet fleet(network, clock, base, 2);
    ASSERT_EQ(fleet.device(0).cnRamps().size(), 1u);
    EXPECT_EQ(fleet.device(0).cnRamps()[0].channel, 2);
    ASSERT_EQ(fleet.device(1).cnRamps().size(), 1u);
    EXPECT_EQ(fleet.device(1).cnRamps()[0].channel, 4);

    // Only device 2 gets a clock, so a command to it is stamped with the virtual time it arrives
    // at, 1234 ms here.
    fleet.device(1).nowMs = [this] { return clock.elapsedMs(); };
    clock.advance(1234);
    // Each of these must answer with an error, and the ramp count checked below shows they add
    // nothing.
    for (const char* command : {"ramp 3 3 12 2 10", "ramp 2 3 12", "flap 1 1 50", "steady 1 5"})
        EXPECT_EQ(fleet.control(command).rfind("error:", 0), 0u) << command;
    EXPECT_EQ(fleet.control("ramp 2 3 12 2 10"), "ramp C/N of 2/3 from 12.0 to 2.0 dB over 10 s");
    EXPECT_EQ(fleet.control("flap 2 3 500 20"), "flap lock of 2/3 flapping every 500 ms for 20 s");
    ASSERT_EQ(fleet.device(1).cnRamps().size(), 2u);
    EXPECT_EQ(fleet.device(1).cnRamps()[1].startMs, 1234);  // from now, not from the next read
    // steady removes what was commanded on 2/3, both the ramp and the flap, leaving the ramp given
    // at start and device 1 untouched.
    EXPECT_EQ(fleet.control("steady 2 3"), "steady 2/3");
    EXPECT_EQ(fleet.device(1).cnRamps().size(), 1u);
    EXPECT_TRUE(fleet.device(1).lockFlaps().empty());
    EXPECT_EQ(fleet.device(0).cnRamps().size(), 1u);
}

}  // namespace
}  // namespace vm::headless::test
