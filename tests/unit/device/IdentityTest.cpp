// The identification reply decoded to a value, against numbers at literal offsets.
#include "device/Identity.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(Identity, EveryFieldFromItsOffset) {
    Bytes reply(25, 0);
    reply[8] = 4;
    reply[16] = 0x0D;  // 3461
    reply[17] = 0x85;
    reply[18] = 0xFF;  // 65534
    reply[19] = 0xFE;
    reply[23] = 2;
    reply[24] = 7;
    const Identity id = decodeIdentity(reply);
    EXPECT_EQ(id, (Identity{3461, 65534, 2, 7, 4}));
    EXPECT_FALSE(id.hasIpOutputs());
    reply[16] = 0x0D;  // 3520
    reply[17] = 0xC0;
    EXPECT_TRUE(decodeIdentity(reply).hasIpOutputs());
}

TEST(Identity, ShortReplyReadsZerosPastItsEnd) {
    Bytes reply(24, 0x11);
    const Identity id = decodeIdentity(reply);
    EXPECT_EQ(id, (Identity{0x1111, 0x1111, 0x11, 0, 0x11}));
    reply.resize(18);
    EXPECT_EQ(decodeIdentity(reply).serialNumber, 0);
    EXPECT_EQ(decodeIdentity(reply).typeCode, 0x1111);
    reply.resize(17);  // a number cut in half reads as zero
    EXPECT_EQ(decodeIdentity(reply).typeCode, 0);
    EXPECT_EQ(decodeIdentity({}), Identity{});
}

}  // namespace
}  // namespace vm
