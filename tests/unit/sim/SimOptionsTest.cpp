#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace vm::sim {
namespace {

TEST(SimOptions, DefaultsListenOnTheSecondLoopbackAddress) {
    const ParsedOptions p = parseOptions({});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.help);
    EXPECT_EQ(p.config.bindAddress, "127.0.0.2");
    EXPECT_EQ(p.config.port, 56922);
    EXPECT_EQ(familiesText(p.config.families), "qpsk,qpsk,s2,s2");
    EXPECT_EQ(p.config.fault.kind, FaultKind::None);
}

TEST(SimOptions, EveryOptionReachesTheConfiguration) {
    const ParsedOptions p = parseOptions({"--bind", "127.0.0.5", "--port", "40001", "--slots", "s2,qpsk,s,q",
                                          "--type", "3520", "--serial", "77", "--controller-version", "3.14",
                                          "--reset-silence", "100", "--fault", "late", "--fault-on", "read-data",
                                          "--fault-count", "3", "--late-ms", "450", "--lose-lock", "2:3:4", "-v"});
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
    EXPECT_EQ(c.lockLoss.channel, 2);
    EXPECT_FALSE(c.lockLoss.hits(2));
    EXPECT_TRUE(c.lockLoss.hits(3));
    EXPECT_TRUE(c.lockLoss.hits(6));
    EXPECT_FALSE(c.lockLoss.hits(7));
    EXPECT_TRUE(c.verbose);
    EXPECT_TRUE(parseOptions({"--help"}).help);
}

TEST(SimOptions, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "0"},           {"--port", "65536"},         {"--port", "12ab"},
        {"--bind", "localhost"},   {"--bind", "127.0.0.256"},   {"--slots", "qpsk,s2,s2"},
        {"--slots", "qpsk,s2,s2,s2,s2"}, {"--slots", "qpsk,,s2,s2"}, {"--fault", "slow"},
        {"--fault-on", "everything"}, {"--controller-version", "2"}, {"--type", "-1"},
        {"--port"},                {"--frobnicate"},            {"extra"},
        {"--lose-lock", "5:1:1"},  {"--lose-lock", "1:0:1"},    {"--lose-lock", "1:2"},
        {"--lose-lock", "1:2:0"},
    };
    for (const auto& args : bad) {
        const ParsedOptions p = parseOptions(args);
        EXPECT_FALSE(p.error.empty()) << args.front();
    }
    EXPECT_EQ(parseOptions({"--frobnicate"}).error, "unknown option --frobnicate");
    EXPECT_EQ(parseOptions({"--port"}).error, "--port needs a value");
}

}  // namespace
}  // namespace vm::sim
