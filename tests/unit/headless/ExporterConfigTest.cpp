/*
 * Checks the exporter's configuration parsers: a single name=address:port device entry, a device
 * file made of such lines, the check that names and endpoints are unique across a list, and a
 * listen address. Each parser returns something false on bad input and fills the error string.
 */
#include "headless/ExporterConfig.h"

#include <gtest/gtest.h>

namespace vm::headless {
namespace {

TEST(DeviceEntry, NameAddressAndPort) {
    std::string error;
    const auto d = parseDeviceEntry("rack-1.a_b=127.000.0.2:56922", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->name, "rack-1.a_b");
    EXPECT_EQ(d->address, "127.0.0.2");
    EXPECT_EQ(d->port, 56922);
    // Every entry here must fail with a non-empty error: no name or separator, a space or quote in
    // the name, a missing, zero, out-of-range, signed or trailing-junk port, and a host name
    // instead of an address.
    for (const char* bad : {"", "rack", "=127.0.0.2:1", "ra ck=127.0.0.2:1", "r\"x=127.0.0.2:1", "r=127.0.0.2",
                            "r=127.0.0.2:", "r=127.0.0.2:0", "r=127.0.0.2:65536", "r=127.0.0.2:-1", "r=host:1",
                            "r=127.0.0.2:1x"}) {
        EXPECT_FALSE(parseDeviceEntry(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(DeviceFile, CommentsAndBlankLinesAndTheLineOfAnError) {
    std::string error;
    const auto list = parseDeviceFile("# racks\n\nrack1=127.0.0.2:5000\r\n  rack2=127.0.0.3:5000  \n", &error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].name, "rack2");
    // An error names the line it came from, counting from 1, so a maintainer can find it in the
    // file.
    EXPECT_FALSE(parseDeviceFile("rack1=127.0.0.2:5000\nrack2 127.0.0.3\n", &error));
    EXPECT_EQ(error.substr(0, 7), "line 2:");
}

TEST(DeviceFile, NamesAndEndpointsAreUnique) {
    std::string error;
    EXPECT_TRUE(checkDevices({{"a", "127.0.0.2", 1}, {"b", "127.0.0.2", 2}}, &error));
    EXPECT_FALSE(checkDevices({{"a", "127.0.0.2", 1}, {"a", "127.0.0.3", 1}}, &error));
    EXPECT_FALSE(checkDevices({{"a", "127.0.0.2", 1}, {"b", "127.0.0.2", 1}}, &error));
}

TEST(ListenAddress, PortZeroLetsTheSystemChoose) {
    std::string error;
    const auto l = parseHostPort("127.0.0.1:0", &error);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->port, 0);
    EXPECT_FALSE(parseHostPort(":9820", &error));
}

}  // namespace
}  // namespace vm::headless
