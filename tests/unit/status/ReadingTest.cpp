// The decoders on values: every field of a QPSK and an S2 reading against numbers placed at literal offsets.
#include "status/QpskReading.h"
#include "status/S2Reading.h"
#include "status/StatusBlock.h"
#include "unit/status/StatusReply.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

using test::StatusReply;
using namespace status;

// An OLE date value, days since the OLE epoch with the fraction as time of day; StatusReply::date
// writes its double's bits low byte first, while u16, u24 and u32 write high byte first, so the
// decoders read both byte orders.
constexpr double kDate = 45000.5;

// Pads the expected name to the 50 bytes the decoders return, trailing NULs included, because
// nameLatin1 holds the whole field rather than stopping at the first zero.
std::string fiftyBytes(const std::string& s) {
    std::string out = s;
    out.resize(50, '\0');
    return out;
}

TEST(QpskReading, EveryFieldFromItsOffset) {
    StatusReply reply;
    // Everything goes into block 2, which starts at 32 + 250 = 282 in the reply; byte 22 holds
    // 0xA8 (-88), and both this case and the 0x80 of the standby test fit a level of the byte
    // minus 128 (0xA8 gives 40, 0x80 gives 0).
    reply.u8(2, 0, 0xB4).u8(2, 2, 0x30).u8(2, 22, static_cast<std::uint8_t>(-88))
        .u8(2, 27, 0x80 | 0x10 | 0x08 | 0x01)  // carrier, search ended, sync, found rate 3/4
        .u16(2, 29, 21).u16(2, 31, 4194).u16(2, 33, 7).u16(2, 36, 65535 - 58600)
        .u8(2, 50, 0x00).u16(2, 54, 1250).u16(2, 56, 27500).u16(2, 58, 9750).u8(2, 60, 1)
        .u8(2, 66, 3).u8(2, 67, 14).u8(2, 68, 2).u8(2, 69, 5).text(2, 70, "Sat \xE9 one").u8(2, 120, 1)
        .date(2, 121, kDate);
    const QpskReading r = decodeQpskBlock(blockOfReply(reply.bytes(), 2));

    EXPECT_FALSE(r.standby);
    EXPECT_TRUE(r.carrierLocked);
    EXPECT_TRUE(r.synced);
    EXPECT_TRUE(r.fecSearchEnded);
    EXPECT_FALSE(r.autoFecFailed);
    EXPECT_EQ(r.inputLevel0To255, 40);
    EXPECT_EQ(r.inputBerCount, 21u);
    // Both error rates are the raw counts divided by 2097152, which is 2 to the 21st.
    EXPECT_DOUBLE_EQ(r.inputBer, 21 / 2097152.0);
    EXPECT_EQ(r.berBeforeRsCount, 4194u);
    EXPECT_DOUBLE_EQ(r.berBeforeRs, 4194 / 2097152.0);
    EXPECT_EQ(r.uncorrectedPackets, 7u);
    // snrReading keeps the raw word as sent; the test writes it as 65535 minus a value (6935
    // here), which the decoder turns into 10.5 dB.
    EXPECT_EQ(r.snrReading, 65535u - 58600u);
    EXPECT_DOUBLE_EQ(r.snrDb, 10.5);
    EXPECT_EQ(r.fecSetting, 5);
    // The found code is the low bits of byte 27 (1 here); with setting 5, bit 0x10 set and no 0x80
    // at byte 50, it selects the 3/4 rate.
    EXPECT_EQ(r.foundRateCode, 1);
    EXPECT_EQ(r.codeRate, (CodeRateFraction{3, 4}));
    EXPECT_EQ(r.ifMHz, 1250);
    EXPECT_EQ(r.symbolRateKsps, 27500);
    EXPECT_EQ(r.lnbMHz, 9750);
    EXPECT_TRUE(r.afc);
    EXPECT_TRUE(r.spectrumInverted);
    EXPECT_EQ(r.firmwareMajor, 3);
    EXPECT_EQ(r.firmwareMinor, 14);
    EXPECT_EQ(r.nameLatin1, fiftyBytes("Sat \xE9 one"));
    EXPECT_TRUE(r.tei);
    EXPECT_DOUBLE_EQ(r.programmedOleDate, kDate);
}

TEST(QpskReading, CodeRateFollowsTheSettingAndTheSearch) {
    struct Case {
        int setting;
        std::uint8_t flags, failed;
        std::optional<CodeRateFraction> rate;
    };
    // Settings 0 to 4 give their rate directly; setting 5 uses the found code only when bit 0x10
    // of byte 27 is set and byte 50 lacks 0x80. Found codes follow their own order (1 is 3/4, 3 is
    // 7/8, 4 is 1/2), unlike the setting order.
    const Case cases[] = {
        {0, 0x00, 0x00, CodeRateFraction{1, 2}}, {4, 0x00, 0x00, CodeRateFraction{7, 8}},
        {5, 0x10 | 4, 0x00, CodeRateFraction{1, 2}},  // found code 4 is 1/2
        {5, 0x10 | 3, 0x00, CodeRateFraction{7, 8}},
        {5, 0x00 | 1, 0x00, std::nullopt},             // search still running
        {5, 0x10 | 1, 0x80, std::nullopt},             // search failed
        {5, 0x10 | 6, 0x00, std::nullopt},             // found code outside the table
        {6, 0x10 | 1, 0x00, std::nullopt},             // setting outside the table
    };
    for (const Case& c : cases) {
        StatusReply reply;
        // Each case writes only block 1; every other byte of the reply stays zero.
        reply.u8(1, 69, static_cast<std::uint8_t>(c.setting)).u8(1, 27, c.flags).u8(1, 50, c.failed);
        EXPECT_EQ(decodeQpskBlock(blockOfReply(reply.bytes(), 1)).codeRate, c.rate)
            << "setting " << c.setting << " flags " << int(c.flags);
    }
}

TEST(QpskReading, StandbyLowSnrAndShortInput) {
    StatusReply reply;
    // Byte 2 differs from the first test's 0x30 only in bit 0x80, which is what makes standby
    // true.
    reply.u8(4, 2, 0xB0).u16(4, 36, 65535 - 45000).u8(4, 22, 0x80);
    const QpskReading r = decodeQpskBlock(blockOfReply(reply.bytes(), 4));
    EXPECT_TRUE(r.standby);
    EXPECT_DOUBLE_EQ(r.snrDb, 1.1);  // below the end of the device's curve
    EXPECT_EQ(r.inputLevel0To255, 0);

    // A block cut short reads as zeros past its end, never beyond the bytes given.
    const Bytes cut(reply.bytes().begin(), reply.bytes().begin() + 32 + 3 * 250 + 40);
    const QpskReading partial = decodeQpskBlock(blockOfReply(cut, 4));
    EXPECT_TRUE(partial.standby);
    EXPECT_EQ(partial.snrReading, 65535u - 45000u);
    EXPECT_EQ(partial.ifMHz, 0);
    // Ten bytes cannot hold block 1 at all, so the block is empty and the name comes back as 50
    // NULs, not 0xFF bytes.
    EXPECT_TRUE(decodeQpskBlock(blockOfReply(Bytes(10, 0xFF), 1)).nameLatin1 == std::string(50, '\0'));
}

TEST(S2Reading, EveryFieldFromItsOffset) {
    StatusReply reply;
    // Byte 0 splits into hardware 2.1 by nibble; C/N at 48 is a signed word in tenths of a dB (-25
    // gives -2.5); the error count at 32 is in units of 1e-7; the level at 63 is a signed byte in
    // dBm.
    reply.u8(3, 0, 0x21).u8(3, 1, 4).u8(3, 2, 0x00).u16(3, 6, 10600).u16(3, 8, 1400).u16(3, 10, 30000)
        .u8(3, 12, 1).u8(3, 13, 0).date(3, 17, kDate).u16(3, 28, 48328).u8(3, 30, 0x04)
        .u32(3, 32, 153).u8(3, 46, 1).u8(3, 47, 1).u16(3, 48, static_cast<std::uint16_t>(-25)).u8(3, 50, 1)
        .u24(3, 51, 1399875).u32(3, 54, 30000003).u8(3, 58, 6).u8(3, 59, 13).u8(3, 60, 1).u8(3, 61, 1)
        .u8(3, 62, 2).u8(3, 63, static_cast<std::uint8_t>(-38)).u8(3, 66, 1).u8(3, 67, 6).u8(3, 68, 1)
        .u8(3, 69, 2).text(3, 195, "Four").u8(3, 245, 1);
    const S2Reading r = decodeS2Block(blockOfReply(reply.bytes(), 3));

    EXPECT_FALSE(r.standby);
    EXPECT_TRUE(r.locked);
    EXPECT_EQ(r.hardwareMajor, 2);
    EXPECT_EQ(r.hardwareMinor, 1);
    EXPECT_TRUE(r.continuousClock);
    EXPECT_EQ(r.lnbMHz, 10600);
    EXPECT_EQ(r.ifMHz, 1400);
    EXPECT_EQ(r.symbolRateKsps, 30000);
    EXPECT_TRUE(r.tei);
    EXPECT_TRUE(r.autoSearch);
    EXPECT_DOUBLE_EQ(r.programmedOleDate, kDate);
    EXPECT_EQ(r.bitsPerFrame, 48328);
    // Only bit 0x04 of byte 30 sets seventeenFoldFrames.
    EXPECT_TRUE(r.seventeenFoldFrames);
    EXPECT_EQ(r.errorRateE7, 153);
    EXPECT_DOUBLE_EQ(r.bitErrorRate, 153e-7);
    EXPECT_EQ(r.modulation, S2Modulation::Psk8);
    EXPECT_TRUE(r.rfSpectrumInverted);
    EXPECT_DOUBLE_EQ(r.carrierToNoiseDb, -2.5);
    EXPECT_EQ(r.actualIfKHz, 1399875u);
    EXPECT_EQ(r.actualSymbolRateSps, 30000003);
    EXPECT_EQ(r.dvbsCodeRateCode, 6);
    EXPECT_EQ(r.dvbsCodeRate, (CodeRateFraction{7, 8}));
    EXPECT_EQ(r.modcod, 13);
    EXPECT_TRUE(r.pilots);
    EXPECT_TRUE(r.shortFrame);
    EXPECT_EQ(r.rollOff, S2RollOff::R020);
    EXPECT_EQ(r.inputLevelDbm, -38);
    EXPECT_EQ(r.firmwareMajor, 1);
    EXPECT_EQ(r.firmwareMinor, 6);
    EXPECT_EQ(r.standard, S2Standard::DvbS2);
    EXPECT_EQ(r.errorStatus, S2ErrorStatus::SearchFailed);
    EXPECT_EQ(r.nameLatin1, fiftyBytes("Four"));
    EXPECT_TRUE(r.ifSpectrumInverted);
}

TEST(S2Reading, FlagsAtTheirOtherValues) {
    StatusReply reply;
    // Each byte takes a value other than in the first test: clock 3 clears continuousClock where 4
    // set it, an auto byte of 1 clears autoSearch where 0 set it, pilots 2 and frame 0 read as
    // false, and a rate code of 8 has no fraction.
    reply.u8(1, 1, 3).u8(1, 2, 0x80).u8(1, 13, 1).u8(1, 60, 2).u8(1, 61, 0).u8(1, 46, 9).u8(1, 68, 7).u8(1, 58, 8);
    const S2Reading r = decodeS2Block(blockOfReply(reply.bytes(), 1));
    EXPECT_TRUE(r.standby);
    EXPECT_FALSE(r.locked);
    EXPECT_FALSE(r.continuousClock);
    EXPECT_FALSE(r.autoSearch);
    EXPECT_FALSE(r.pilots);  // only 1 means present
    EXPECT_FALSE(r.shortFrame);
    EXPECT_EQ(static_cast<int>(r.modulation), 9);  // unknown codes are kept as sent
    EXPECT_EQ(static_cast<int>(r.standard), 7);
    EXPECT_EQ(r.dvbsCodeRate, std::nullopt);
}

TEST(S2Reading, TransportBitRate) {
    S2Reading r;
    r.standard = S2Standard::DvbS2;
    r.modulation = S2Modulation::Qpsk;
    r.actualSymbolRateSps = 27500000;
    r.bitsPerFrame = 48328;
    // For DVB-S2 the rate is symbols per second over 33282 for QPSK, times bitsPerFrame, and times
    // 17 when seventeenFoldFrames is set; modulation code 4 has no divisor and yields no rate.
    EXPECT_DOUBLE_EQ(*transportBitRate(r), 27500000.0 / 33282 * 48328);
    r.seventeenFoldFrames = true;
    EXPECT_DOUBLE_EQ(*transportBitRate(r), 27500000.0 / 33282 * 17 * 48328);
    r.modulation = static_cast<S2Modulation>(4);
    EXPECT_EQ(transportBitRate(r), std::nullopt);

    r.standard = S2Standard::DvbS;
    r.dvbsCodeRate = CodeRateFraction{3, 4};
    // For DVB-S the rate is symbol rate x 2 x numerator / denominator: 27500000 x 2 x 3 / 4 =
    // 41250000.
    EXPECT_DOUBLE_EQ(*transportBitRate(r), 27500000.0 * 2 * 3 / 4);
    // The device multiplies in 32 bits: 600000000 x 2 x 7 wraps.
    r.actualSymbolRateSps = 600000000;
    r.dvbsCodeRate = CodeRateFraction{7, 8};
    // 600000000 x 14 = 8400000000 does not fit in 32 bits; the expected value takes the wrapped
    // product as a signed int32 before dividing by 8.
    EXPECT_DOUBLE_EQ(*transportBitRate(r), static_cast<std::int32_t>(600000000u * 14u) / 8.0);
    // Without a code rate, and for DSS even with one, there is no bit rate.
    r.dvbsCodeRate.reset();
    EXPECT_EQ(transportBitRate(r), std::nullopt);
    r.standard = S2Standard::Dss;
    r.dvbsCodeRate = CodeRateFraction{1, 2};
    EXPECT_EQ(transportBitRate(r), std::nullopt);
}

TEST(StatusReplyBlocks, FamilyMarkAndBlockPlaces) {
    StatusReply reply;
    // Byte 0 of each block is its family mark: 161 and 0xB4 count as QPSK, while 160 and 0x21 do
    // not.
    reply.u8(1, 0, 161).u8(2, 0, 160).u8(3, 0, 0xB4).u8(4, 0, 0x21);
    EXPECT_TRUE(isQpskBlock(blockOfReply(reply.bytes(), 1)));
    EXPECT_FALSE(isQpskBlock(blockOfReply(reply.bytes(), 2)));
    EXPECT_TRUE(isQpskBlock(blockOfReply(reply.bytes(), 3)));
    EXPECT_FALSE(isQpskBlock(blockOfReply(reply.bytes(), 4)));
    EXPECT_EQ(blockOfReply(reply.bytes(), 4).size(), 250u);
    // Block 4 starts at 32 + 3 x 250 = 782, and the block points into the reply's own bytes rather
    // than a copy.
    EXPECT_EQ(blockOfReply(reply.bytes(), 4).data(), reply.bytes().data() + 782);
    // A 100-byte reply leaves block 1 only its first 68 bytes and leaves block 2, which would
    // start at 282, empty; an empty block is not QPSK.
    EXPECT_TRUE(blockOfReply(Bytes(100, 0xFF), 1).size() == 68u);
    EXPECT_TRUE(blockOfReply(Bytes(100, 0xFF), 2).empty());
    EXPECT_FALSE(isQpskBlock(blockOfReply(Bytes(100, 0xFF), 2)));
}

}  // namespace
}  // namespace vm
