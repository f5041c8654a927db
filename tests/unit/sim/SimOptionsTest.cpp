/*
 * Checks `parseOptions`, which turns an argument list into ParsedOptions: a SimConfig, a help flag
 * and an error text that is empty on success. `familiesText` and `describe` render parsed values
 * as text so whole settings compare at once.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace vm::sim {
namespace {

TEST(SimOptions, DefaultsListenOnTheSecondLoopbackAddress) {
    // An empty argument list gives the defaults and no error.
    const ParsedOptions p = parseOptions({});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.help);
    EXPECT_EQ(p.config.bindAddress, "127.0.0.2");
    EXPECT_EQ(p.config.port, 56922);
    EXPECT_EQ(familiesText(p.config.families), "qpsk,qpsk,s2,s2");
    EXPECT_EQ(p.config.fault.kind, FaultKind::None);
}

TEST(SimOptions, EveryOptionReachesTheConfiguration) {
    // The short family names "s" and "q" come back normalised. Repeated `--cn-ramp` and
    // `--flap-lock` options accumulate in the order given, and a flap with a fourth field gains a
    // duration.
    const ParsedOptions p = parseOptions({"--bind", "127.0.0.5", "--port", "40001", "--slots", "s2,qpsk,s,q",
                                          "--type", "3520", "--serial", "77", "--controller-version", "3.14",
                                          "--reset-silence", "100", "--fault", "late", "--fault-on", "read-data",
                                          "--fault-count", "3", "--late-ms", "450", "--lose-lock", "2:3:4", "-v",
                                          "--cn-ramp", "1:3:12.5:-2:60", "--flap-lock", "1:2:500",
                                          "--cn-ramp", "1:1:10:9:0", "--flap-lock", "1:4:1000:30"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    const SimConfig& c = p.config;
    EXPECT_EQ(c.bindAddress, "127.0.0.5");
    EXPECT_EQ(c.port, 40001);
    EXPECT_EQ(familiesText(c.families), "s2,qpsk,s2,qpsk");
    EXPECT_EQ(c.identity.typeCode, 3520);
    EXPECT_EQ(c.identity.serial, 77);
    EXPECT_EQ(c.identity.versionMajor, 3);
    EXPECT_EQ(c.identity.versionMinor, 14);
    EXPECT_EQ(c.resetSilenceMs, 100);
    EXPECT_EQ(c.fault.kind, FaultKind::Late);
    ASSERT_TRUE(c.fault.only.has_value());
    EXPECT_EQ(*c.fault.only, RequestKind::ReadData);
    EXPECT_EQ(c.fault.count, 3);
    EXPECT_EQ(c.fault.lateMs, 450);
    // For "2:3:4", `hits` holds for 3 through 6 and not for 2 or 7.
    EXPECT_EQ(c.lockLoss.channel, 2);
    EXPECT_FALSE(c.lockLoss.hits(2));
    EXPECT_TRUE(c.lockLoss.hits(3));
    EXPECT_TRUE(c.lockLoss.hits(6));
    EXPECT_FALSE(c.lockLoss.hits(7));
    EXPECT_TRUE(c.verbose);
    ASSERT_EQ(c.cnRamps.size(), 2u);
    EXPECT_EQ(describe(c.cnRamps[0]), "C/N of 1/3 from 12.5 to -2.0 dB over 60 s");
    EXPECT_EQ(describe(c.cnRamps[1]), "C/N of 1/1 from 10.0 to 9.0 dB over 0 s");
    ASSERT_EQ(c.lockFlaps.size(), 2u);
    EXPECT_EQ(describe(c.lockFlaps[0]), "lock of 1/2 flapping every 500 ms");
    EXPECT_EQ(describe(c.lockFlaps[1]), "lock of 1/4 flapping every 1000 ms for 30 s");
    EXPECT_TRUE(parseOptions({"--help"}).help);
    // With `--devices 3`, a ramp on device 3 and a flap on device 2 are accepted; compare the
    // refused `--devices 2` case with a flap on device 3.
    EXPECT_TRUE(parseOptions({"--devices", "3", "--cn-ramp", "3:4:5:1:10", "--flap-lock", "2:1:100"}).error.empty());
}

TEST(SimOptions, BadCommandLinesAreRefusedWithAReason) {
    // Among these, a port of 0 or 65536 or with letters is refused, as are a host name instead of
    // digits and slot lists that are not exactly four non-empty names. A ramp on channel 5, device
    // 0, a step of 10.25, 41 dB, NaN, a negative duration or a missing or extra field is refused.
    // A flap of 99 ms is refused while 100 is accepted elsewhere.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "0"},           {"--port", "65536"},         {"--port", "12ab"},
        {"--bind", "localhost"},   {"--bind", "127.0.0.256"},   {"--slots", "qpsk,s2,s2"},
        {"--slots", "qpsk,s2,s2,s2,s2"}, {"--slots", "qpsk,,s2,s2"}, {"--fault", "slow"},
        {"--fault-on", "everything"}, {"--controller-version", "2"}, {"--type", "-1"},
        {"--port"},                {"--frobnicate"},            {"extra"},
        {"--lose-lock", "5:1:1"},  {"--lose-lock", "1:0:1"},    {"--lose-lock", "1:2"},
        {"--lose-lock", "1:2:0"},
        {"--cn-ramp", "1:5:10:2:60"},   {"--cn-ramp", "0:1:10:2:60"},  {"--cn-ramp", "1:1:10:2"},
        {"--cn-ramp", "1:1:10.25:2:60"}, {"--cn-ramp", "1:1:41:2:60"}, {"--cn-ramp", "1:1:nan:2:60"},
        {"--cn-ramp", "1:1:10:2:-1"},   {"--cn-ramp", "2:1:10:2:60"},  {"--cn-ramp", "1:1:10:2:60:7"},
        {"--flap-lock", "1:1:99"},      {"--flap-lock", "1:1:1000:0"}, {"--flap-lock", "1:1"},
        {"--devices", "2", "--flap-lock", "3:1:1000"},
    };
    for (const auto& args : bad) {
        const ParsedOptions p = parseOptions(args);
        // The first and last argument are enough to tell the failing case.
        EXPECT_FALSE(p.error.empty()) << args.front() << " " << args.back();
    }
    // These two pin the exact wording of the error text.
    EXPECT_EQ(parseOptions({"--frobnicate"}).error, "unknown option --frobnicate");
    EXPECT_EQ(parseOptions({"--port"}).error, "--port needs a value");
}

}  // namespace
}  // namespace vm::sim
