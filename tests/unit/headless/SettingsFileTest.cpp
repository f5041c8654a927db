// The device address and the programming records taken from a settings file as the window reads it.
#include "headless/SettingsFile.h"
#include "platform/fake/VirtualClock.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace vm::headless {
namespace {

int be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("TQ3460a.ini",
                     "[Project]\r\nportCom=50123\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n"
                     "[Settings]\r\nDemod-type1=1\r\nDemod-type2=1\r\nDemod-type3=2\r\nDemod-type4=2\r\nCh1-memo=2\r\n"
                     "[Demodulator-1]\r\n12 Name of Channel-2=Stored two\r\n12 Symbol Rate (kS/s)=30000\r\n"
                     "13 Name of Channel-3=Stored three\r\n13 Symbol Rate (kS/s)=12000\r\n");
        path = folder.file("TQ3460a.ini");
    }
    Bytes records(ProgramChoice choice) {
        std::string error;
        const auto r = programRecordsFrom(path, choice, clock, &error);
        EXPECT_TRUE(r) << error;
        return r.value_or(Bytes(1000, 0));
    }
    test::TempFolder folder;
    std::string path;
    VirtualClock clock;
};

TEST_F(SettingsFileTest, TheAddressAndPortTheWindowWouldUse) {
    const DeviceEndpoint e = deviceEndpointFrom(path);
    EXPECT_EQ(e.address, "127.0.0.2");
    EXPECT_EQ(e.port, 50123);
    folder.write("ktnet.ini", "[IP Address]\r\nUse KT-Net=1\r\nUp-Down IP-4=77\r\n");
    EXPECT_EQ(deviceEndpointFrom(folder.file("ktnet.ini")).address, "10.123.13.77");
}

TEST_F(SettingsFileTest, AllChannelsFromTheirSelectedSets) {
    const Bytes r = records({});
    ASSERT_EQ(r.size(), 1000u);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(r[static_cast<std::size_t>(ch - 1) * 250], 5) << ch;  // programming
    EXPECT_EQ(r[1], 0x15);                       // a QPSK record
    EXPECT_EQ(be16(r, 56), 30000);               // set 2, as Ch1-memo selects
    EXPECT_EQ(std::string(r.begin() + 70, r.begin() + 80), "Stored two");
    EXPECT_EQ(r[70 + 49], ' ');
}

TEST_F(SettingsFileTest, OneChannelAnotherSetAndStore) {
    const Bytes r = records({1, 3, true});
    EXPECT_EQ(r[0], 7);  // programming and store
    EXPECT_EQ(be16(r, 56), 12000);
    EXPECT_EQ(std::string(r.begin() + 70, r.begin() + 82), "Stored three");
    for (int ch = 2; ch <= 4; ++ch) EXPECT_EQ(r[static_cast<std::size_t>(ch - 1) * 250], 4) << ch;  // read-only
}

TEST_F(SettingsFileTest, AMissingFileIsAnErrorNotADefaultProgramme) {
    std::string error;
    EXPECT_FALSE(programRecordsFrom(folder.file("missing.ini"), {}, clock, &error));
    EXPECT_NE(error.find("missing.ini"), std::string::npos);
}

}  // namespace
}  // namespace vm::headless
