#include "unit/status/PageFixture.h"

#include <functional>

namespace vm {
namespace {

using test::joined;
using test::StatusReply;

using namespace test::page_colours;

// An empty subclass, so these tests run under their own suite name on test::PageTest's fixture.
class S2Page : public test::PageTest {};

// Offsets of the S2 block used by the tests.
enum : std::size_t {
    // Byte offsets within one 250-byte S2 block; StatusReply adds 32 + (channel - 1) x 250 to each
    // of them.
    kHw = 0, kClock = 1, kPower = 2, kLnb = 6, kIf = 8, kSr = 10, kTei = 12, kAuto = 13, kDate = 17, kK = 28,
    kM = 30, kErr = 32, kMod = 46, kRf = 47, kCn = 48, kLock = 50, kActIf = 51, kActSr = 54, kRate = 58,
    kModcod = 59, kPilots = 60, kFrame = 61, kRoll = 62, kLevel = 63, kFwMaj = 66, kFwMin = 67, kStd = 68,
    kErrStatus = 69, kName = 195, kInv = 245,
};

TEST_F(S2Page, AllZeroBlockIsAPoweredUnlockedDemodulatorAtZero) {
    // An empty datagram makes every field read as zero: an unlocked, powered page whose standard,
    // modulation and rate lines are blank, while the level, actual IF, versions, error status and
    // date are still filled in.
    showS2(StatusReply().resize(0), 1);
    EXPECT_EQ(joined(memo("Memo5")), joined({
        " Demodulator - 1 is not locked!",
        "",
        " Detected standard:",
        " Modulation mode:",
        " Input level (dBm): \t0",
        " C/N (dB):",
        " Bit Error Rate:",
        " RF spectrum:",
        " Actual sat IF (kHz):\t0",
        " Actual SR (S/s):",
        " Modcod:",
        " Pilot Symbols:",
        " Roll Off Factor:",
        " TS Bitrate (bit/s):",
        " Dem Hw Version:\tV0.0",
        " Controller Version:\tV0.0",
        " Error Status:\tNo error",
        " Date and time of last PGM: ",
        "\t30/12/1899 00:00:00",
    }));
    // Power byte 0 presses SpeedButton27 and leaves 26 up; the switched-off test below presses
    // SpeedButton31 for channel 2.
    EXPECT_TRUE(c("SpeedButton27").down());
    EXPECT_FALSE(c("SpeedButton26").down());
    EXPECT_EQ(c("Panel37").colour(), kGreen);
    EXPECT_TRUE(c("RadioButton4").checked());
    EXPECT_FALSE(c("RadioButton3").checked());
    EXPECT_FALSE(c("CheckBox10").checked());
    EXPECT_TRUE(c("CheckBox15").checked());
    // Each value is prefixed by four spaces and followed by its unit; ComboBox21 holds the input
    // frequency, which is 0 + 0 here.
    EXPECT_EQ(c("ComboBox17").text(), "    0 MHz");
    EXPECT_EQ(c("ComboBox21").text(), "    0 MHz");
    EXPECT_EQ(c("ComboBox22").text(), "    0  kS/s");
    EXPECT_EQ(c("Panel33").colour(), kLampBad);
    EXPECT_EQ(c("Gauge5").progress(), 0);  // 0 dBm + 5, limited to the gauge's top
    EXPECT_EQ(t.app.window.about("Label1").text(), "S2 Demodulator - 1:          V 0.0");
    // An LNB frequency of 0 stores selector 4, while 9750 stores 0 and 10750 stores 3 in the tests
    // below.
    EXPECT_EQ(record0(1).LnbSelector, 4);
    EXPECT_EQ(record0(1).FecSelector, 0);  // code rate "1/2"
    EXPECT_EQ(record0(1).ChannelName, std::string(50, '\0'));
}

TEST_F(S2Page, LockedDvbS2EightPskPage) {
    StatusReply r;
    // Hardware 0x23 shows as V2.3, one digit per nibble; C/N 0x007B is 123 tenths, so 12.3 dB; M
    // byte 0x04 makes 17 frames, and 8PSK at 22194 S/s is one frame per second, so 1000 bits x 17
    // = 17,000 bit/s.
    r.u8(1, kHw, 0x23).u8(1, kClock, 4).u16(1, kLnb, 9750).u16(1, kIf, 1200).u16(1, kSr, 30000).u8(1, kTei, 1)
        .u8(1, kAuto, 1).date(1, kDate, 45000.25).u16(1, kK, 1000).u8(1, kM, 0x04).u32(1, kErr, 0x99)
        .u8(1, kMod, 1).u8(1, kRf, 1).u16(1, kCn, 0x007B).u8(1, kLock, 1).u24(1, kActIf, 1200000)
        .u32(1, kActSr, 22194).u8(1, kModcod, 14).u8(1, kPilots, 1).u8(1, kFrame, 1).u8(1, kRoll, 2)
        .u8(1, kLevel, static_cast<std::uint8_t>(-45)).u8(1, kFwMaj, 2).u8(1, kFwMin, 7).u8(1, kStd, 1)
        .u8(1, kErrStatus, 2).text(1, kName, "Astra 19.2E");
    showS2(r, 1);

    // For DVB-S2 the error line is titled Packet Error Rate and still reads < 1E-7 with a count of
    // 153; roll-off byte 2 prints 0,20 with a comma, while C/N uses the locale's point.
    EXPECT_EQ(joined(memo("Memo5")), joined({
        " Demodulator - 1 is locked!",
        "",
        " Detected standard:\tDVB-S2",
        " Modulation mode:\t8PSK",
        " Input level (dBm): \t-45",
        " C/N (dB):\t12.3",
        " Packet Error Rate:\t< 1E-7",
        " RF spectrum:\tInverted",
        " Actual sat IF (kHz):\t1200000",
        " Actual SR (S/s):\t22194",
        " Modcod: \t8PSK  3/4",
        " Pilot Symbols:\tPresent",
        " Fecframe:\tShort",
        " Roll Off Factor:\t0,20",
        " TS Bitrate (bit/s):\t17,000",
        " Dem Hw Version:\tV2.3",
        " Controller Version:\tV2.7",
        " Error Status:\tSearch failed",
        " Date and time of last PGM: ",
        "\t15/03/2023 06:00:00",
    }));
    // Clock byte 4, TEI 1 and auto byte 1 flip these four controls from their all-zero states.
    EXPECT_TRUE(c("RadioButton3").checked());
    EXPECT_FALSE(c("RadioButton4").checked());
    EXPECT_TRUE(c("CheckBox10").checked());
    EXPECT_FALSE(c("CheckBox15").checked());
    EXPECT_EQ(c("ComboBox17").text(), "    9750 MHz");
    EXPECT_EQ(c("ComboBox17").colour(), kField);
    // The input frequency is LNB plus IF, 9750 + 1200 = 10950, while the inversion byte at 245 is
    // zero.
    EXPECT_EQ(c("ComboBox21").text(), "    10950 MHz");
    EXPECT_EQ(c("ComboBox22").text(), "    30000  kS/s");
    EXPECT_EQ(c("Panel33").colour(), kLampGood);
    // The gauge shows the input level plus 5: -45 dBm gives -40.
    EXPECT_EQ(c("Gauge5").progress(), -40);
    EXPECT_EQ(c("Edit9").text(), "Astra 19.2E");
    EXPECT_EQ(t.app.window.about("Label1").text(), "S2 Demodulator - 1:          V 2.7");

    const ChannelMemory& m = record0(1);
    EXPECT_EQ(m.LnbSelector, 0);
    EXPECT_EQ(m.UserLnbFrequency, 9750);
    EXPECT_EQ(m.IfFrequency, 1200);
    EXPECT_EQ(m.InputFrequency, 10950);
    EXPECT_EQ(m.SymbolRate, 30000);
    // For DVB-S2 the selector takes the modcod, 14, and not the code-rate byte.
    EXPECT_EQ(m.FecSelector, 14);
    EXPECT_EQ(m.IfNegative, 0);
    EXPECT_EQ(m.ChannelName, std::string("Astra 19.2E") + std::string(39, '\0'));
}

TEST_F(S2Page, LockedDvbSPage) {
    StatusReply r;
    // Standard 0 is DVB-S: rate byte 2 prints as VCR 3/4, the pilots and modcod bytes are not
    // shown, and the bit rate is 27500000 x 2 x 3 / 4 = 41,250,000; C/N 0xFF9C is -100 as a signed
    // word, so -10.0 dB.
    r.u8(2, kHw, 0xA0).u32(2, kErr, 0x99).u16(2, kCn, 0xFF9C).u8(2, kLock, 1).u24(2, kActIf, 1050000)
        .u32(2, kActSr, 27500000).u8(2, kRate, 2).u8(2, kLevel, 0xBA).u8(2, kFwMaj, 1).u8(2, kStd, 0)
        .date(2, kDate, 45000.75).u8(2, kModcod, 9).u8(2, kPilots, 1);
    showS2(r, 2);
    // The error count 153 x 1e-7 prints with one decimal in the memo's own exponent style, 1.5
    // E-5; level 0xBA is -70 dBm.
    EXPECT_EQ(joined(memo("Memo6")), joined({
        " Demodulator - 2 is locked!",
        "",
        " Detected standard:\tDVB-S",
        " Modulation mode:\tQPSK",
        " Input level (dBm): \t-70",
        " C/N (dB):\t-10.0",
        " Bit Error Rate:\t1.5  E-5",
        " RF spectrum:\tNormal",
        " Actual sat IF (kHz):\t1050000",
        " Actual SR (S/s):\t27500000",
        " VCR: \t\t3/4",
        " Roll Off Factor:\t0,35",
        " TS Bitrate (bit/s):\t41,250,000",
        " Dem Hw Version:\tV10.0",
        " Controller Version:\tV1.0",
        " Error Status:\tNo error",
        " Date and time of last PGM: ",
        "\t15/03/2023 18:00:00",
    }));
    // The gauge shows -70 + 5 = -65, and FecSelector takes the DVB-S rate code, 2.
    EXPECT_EQ(c("Gauge6").progress(), -65);
    EXPECT_EQ(record0(2).FecSelector, 2);
}

TEST_F(S2Page, UnlockedPageWithValues) {
    StatusReply r;
    // Unlocked, only the actual IF, versions, error status and date keep their values, and a level
    // of 0xB9 (-71 dBm) prints No signal!.
    r.u8(3, kHw, 0x11).u8(3, kStd, 1).u8(3, kMod, 1).u8(3, kLevel, 0xB9).u16(3, kCn, 200).u32(3, kErr, 5)
        .u24(3, kActIf, 123456).u32(3, kActSr, 1000).u8(3, kModcod, 9).u8(3, kPilots, 1).u8(3, kRoll, 1)
        .u8(3, kFwMaj, 4).u8(3, kFwMin, 2).u8(3, kErrStatus, 7).date(3, kDate, test::kMarch15Noon);
    // Preset to 1 so the write of modcod 9 can be seen.
    record0(3).FecSelector = 1;
    showS2(r, 3);
    EXPECT_EQ(joined(memo("Memo7")), joined({
        " Demodulator - 3 is not locked!",
        "",
        " Detected standard:",
        " Modulation mode:",
        " Input level (dBm): \tNo signal!",
        " C/N (dB):",
        " Bit Error Rate:",
        " RF spectrum:",
        " Actual sat IF (kHz):\t123456",
        " Actual SR (S/s):",
        " Modcod:",
        " Pilot Symbols:",
        " Roll Off Factor:",
        " TS Bitrate (bit/s):",
        " Dem Hw Version:\tV1.1",
        " Controller Version:\tV4.2",
        " Error Status:\tNo data",
        " Date and time of last PGM: ",
        "\t15/03/2023 12:00:00",
    }));
    EXPECT_EQ(c("Panel35").colour(), kLampBad);
    // -71 + 5 would be -66, yet the gauge stops at -65, the same as for -70.
    EXPECT_EQ(c("Gauge7").progress(), -65);
    EXPECT_EQ(record0(3).FecSelector, 9);  // the modcod is stored locked or not
}

TEST_F(S2Page, TurbocodeHasNoModcodErrorRateOrBitRate) {
    // Preset so the test can see that the turbocode page leaves the selector as it was.
    record0(4).FecSelector = 5;
    StatusReply r;
    // Standard 3 reads as TURBOCODE: modcod 4 prints Unknown!, and the error-rate and bit-rate
    // lines stay empty despite a count and a symbol rate.
    r.u8(4, kLock, 1).u8(4, kStd, 3).u32(4, kErr, 0x99).u32(4, kActSr, 27500000).u8(4, kModcod, 4)
        .u8(4, kPilots, 1);
    showS2(r, 4);
    EXPECT_EQ(joined(memo("Memo8")), joined({
        " Demodulator - 4 is locked!",
        "",
        " Detected standard:\tTURBOCODE",
        " Modulation mode:\tQPSK",
        " Input level (dBm): \t0",
        " C/N (dB):\t0.0",
        " Bit Error Rate:",
        " RF spectrum:\tNormal",
        " Actual sat IF (kHz):\t0",
        " Actual SR (S/s):\t27500000",
        " Modcod: \tUnknown!",
        " Roll Off Factor:\t0,35",
        " TS Bitrate (bit/s):\t",
        " Dem Hw Version:\tV0.0",
        " Controller Version:\tV0.0",
        " Error Status:\tNo error",
        " Date and time of last PGM: ",
        "\t30/12/1899 00:00:00",
    }));
    EXPECT_EQ(record0(4).FecSelector, 5);
}

TEST_F(S2Page, SwitchedOffShowsThreeLinesAndKeepsEverythingElse) {
    c("Edit6").setText("kept");
    c("RadioButton6").setChecked(true);
    c("Panel34").setColour(99);
    record0(2).SymbolRate = 1234;
    StatusReply r;
    // The power byte 0xFF decides the page: the lock, clock and symbol-rate values in the same
    // block are neither shown nor stored.
    r.u8(2, kPower, 0xFF).u8(2, kClock, 0).u16(2, kSr, 27500).u8(2, kLock, 1);
    showS2(r, 2);
    // Only these three memo lines, the speed buttons and the yellow panel change; the edit text,
    // radio button, panel colour and record preset above must survive.
    EXPECT_EQ(joined(memo("Memo6")), joined({"", "S2 QUAD Demodulator - 2", "                    is switched off !"}));
    EXPECT_TRUE(c("SpeedButton31").down());
    EXPECT_FALSE(c("SpeedButton32").down());
    EXPECT_EQ(c("Panel39").colour(), kYellow);
    EXPECT_EQ(c("Edit6").text(), "kept");
    EXPECT_TRUE(c("RadioButton6").checked());
    EXPECT_EQ(c("Panel34").colour(), 99);
    EXPECT_EQ(record0(2).SymbolRate, 1234);
}

struct LineCase {
    const char* what;
    // Writes the case's bytes into block 1 after the loop has set the lock byte.
    std::function<void(StatusReply&)> setup;
    std::size_t line;
    const char* expected;
};

// Cases on a locked page of channel 1; the line index is that of a locked DVB-S2 page unless the case changes the
// standard (a locked DVB-S page has no pilot or frame line, so its bit rate line is 12 instead of 14).
TEST_F(S2Page, MemoLineValues) {
    // Sets the DVB-S2 standard with a modulation, actual symbol rate, frame bits K and flag byte
    // M; the rates used per modulation (33282, 22194, 16686, 13338) each give one frame per
    // second, so the bit rate equals K, or K x 17 when bit 0x04 of M is set.
    auto dvbs2 = [](StatusReply& r, std::uint8_t mod, std::uint32_t sr, std::uint16_t k, std::uint8_t m) {
        r.u8(1, kStd, 1).u8(1, kMod, mod).u32(1, kActSr, sr).u16(1, kK, k).u8(1, kM, m);
    };
    // Worked values: 0x99 is 153, shown as 1.5 E-5; 0x7FFFFFFF x 1e-7 is about 214.7, shown as 2.1
    // E2; -153 keeps its sign; -70 dBm still prints but -71 and below print No signal!; C/N 0x8000
    // is the lowest signed word, -3276.8 dB.
    const LineCase cases[] = {
        {"level -70", [](StatusReply& r) { r.u8(1, kLevel, 0xBA); }, 4, " Input level (dBm): \t-70"},
        {"level -71", [](StatusReply& r) { r.u8(1, kLevel, 0xB9); }, 4, " Input level (dBm): \tNo signal!"},
        {"level -128", [](StatusReply& r) { r.u8(1, kLevel, 0x80); }, 4, " Input level (dBm): \tNo signal!"},
        {"level +127", [](StatusReply& r) { r.u8(1, kLevel, 0x7F); }, 4, " Input level (dBm): \t127"},
        {"C/N 0x007B", [](StatusReply& r) { r.u16(1, kCn, 0x007B); }, 5, " C/N (dB):\t12.3"},
        {"C/N 0xFF9C", [](StatusReply& r) { r.u16(1, kCn, 0xFF9C); }, 5, " C/N (dB):\t-10.0"},
        {"C/N 0x8000", [](StatusReply& r) { r.u16(1, kCn, 0x8000); }, 5, " C/N (dB):\t-3276.8"},
        {"error rate DVB-S", [](StatusReply& r) { r.u32(1, kErr, 0x99); }, 6, " Bit Error Rate:\t1.5  E-5"},
        {"error rate zero", [](StatusReply& r) { r.u32(1, kErr, 0); }, 6, " Bit Error Rate:\t< 1E-7"},
        {"error rate DSS", [](StatusReply& r) { r.u8(1, kStd, 2).u32(1, kErr, 1); }, 6, " Bit Error Rate:\t1.0  E-7"},
        {"error rate negative", [](StatusReply& r) { r.u32(1, kErr, static_cast<std::uint32_t>(-153)); }, 6,
         " Bit Error Rate:\t-1.5  E-5"},
        {"error rate huge", [](StatusReply& r) { r.u32(1, kErr, 0x7FFFFFFF); }, 6, " Bit Error Rate:\t2.1  E2"},
        {"packet error rate", [](StatusReply& r) { r.u8(1, kStd, 1).u32(1, kErr, 0x99); }, 6,
         " Packet Error Rate:\t< 1E-7"},
        {"unknown standard", [](StatusReply& r) { r.u8(1, kStd, 4); }, 2, " Unknown standard!"},
        {"unknown modulation", [](StatusReply& r) { r.u8(1, kMod, 4); }, 3, " Unknown modulation mode!"},
        {"16APSK", [](StatusReply& r) { r.u8(1, kMod, 2); }, 3, " Modulation mode:\t16APSK"},
        {"32APSK", [](StatusReply& r) { r.u8(1, kMod, 3); }, 3, " Modulation mode:\t32APSK"},
        {"actual SR negative", [](StatusReply& r) { r.u32(1, kActSr, 0xFFFFFFFF); }, 9, " Actual SR (S/s):\t-1"},
        {"actual IF max", [](StatusReply& r) { r.u24(1, kActIf, 0xFFFFFF); }, 8, " Actual sat IF (kHz):\t16777215"},
        {"modcod 11", [](StatusReply& r) { r.u8(1, kStd, 1).u8(1, kModcod, 11); }, 10, " Modcod: \t      QPSK  9/10"},
        {"modcod 1", [](StatusReply& r) { r.u8(1, kStd, 1).u8(1, kModcod, 1); }, 10, " Modcod: \tQPSK  1/4"},
        {"modcod 17", [](StatusReply& r) { r.u8(1, kStd, 1).u8(1, kModcod, 17); }, 10, " Modcod: \t8PSK  9/10"},
        {"modcod 18", [](StatusReply& r) { r.u8(1, kStd, 1).u8(1, kModcod, 18); }, 10, " Modcod: \tUnknown!"},
        {"modcod 0", [](StatusReply& r) { r.u8(1, kStd, 1); }, 10, " Modcod: \tUnknown!"},
        {"code rate 8/9", [](StatusReply& r) { r.u8(1, kRate, 7); }, 10, " VCR: \t\t8/9"},
        {"code rate 8", [](StatusReply& r) { r.u8(1, kRate, 8); }, 10, " VCR: \t\tUnknown!"},
        {"DSS code rate", [](StatusReply& r) { r.u8(1, kStd, 2).u8(1, kRate, 4); }, 10, " VCR: \t\t5/6"},
        {"pilots absent", [](StatusReply& r) { r.u8(1, kStd, 1).u8(1, kPilots, 2); }, 11, " Pilot Symbols:\tNot present"},
        {"frame normal", [](StatusReply& r) { r.u8(1, kStd, 1); }, 12, " Fecframe:\tNormal"},
        {"roll-off 0,25", [](StatusReply& r) { r.u8(1, kRoll, 1); }, 11, " Roll Off Factor:\t0,25"},
        {"roll-off 3", [](StatusReply& r) { r.u8(1, kRoll, 3); }, 11, " Roll Off Factor:\tUnknown!"},
        {"DVB-S 27.5 MS/s 3/4", [](StatusReply& r) { r.u32(1, kActSr, 27500000).u8(1, kRate, 2); }, 12,
         " TS Bitrate (bit/s):\t41,250,000"},
        {"DVB-S rate 8", [](StatusReply& r) { r.u32(1, kActSr, 27500000).u8(1, kRate, 8); }, 12,
         " TS Bitrate (bit/s):\t"},
        {"DVB-S rate 255", [](StatusReply& r) { r.u32(1, kActSr, 27500000).u8(1, kRate, 255); }, 12,
         " TS Bitrate (bit/s):\t"},
        // 0x7FFFFFFF x 2 x 7 wraps to -14 in 32 bits; -14 / 8 = -1.75.
        {"DVB-S product wraps", [](StatusReply& r) { r.u32(1, kActSr, 0x7FFFFFFF).u8(1, kRate, 6); }, 12,
         " TS Bitrate (bit/s):\t-2"},
        {"DVB-S zero rate", [](StatusReply& r) { r.u8(1, kRate, 1); }, 12, " TS Bitrate (bit/s):\t"},
        {"DSS has no bit rate", [](StatusReply& r) { r.u8(1, kStd, 2).u32(1, kActSr, 27500000); }, 12,
         " TS Bitrate (bit/s):\t"},
        {"S2 QPSK M=1", [=](StatusReply& r) { dvbs2(r, 0, 33282, 1000, 0); }, 14, " TS Bitrate (bit/s):\t1,000"},
        {"S2 QPSK M=17", [=](StatusReply& r) { dvbs2(r, 0, 33282, 1000, 0x04); }, 14, " TS Bitrate (bit/s):\t17,000"},
        {"S2 other bits of 30", [=](StatusReply& r) { dvbs2(r, 0, 33282, 1000, 0xFB); }, 14,
         " TS Bitrate (bit/s):\t1,000"},
        {"S2 8PSK", [=](StatusReply& r) { dvbs2(r, 1, 22194, 1000, 0); }, 14, " TS Bitrate (bit/s):\t1,000"},
        {"S2 16APSK", [=](StatusReply& r) { dvbs2(r, 2, 16686, 1000, 0); }, 14, " TS Bitrate (bit/s):\t1,000"},
        {"S2 32APSK", [=](StatusReply& r) { dvbs2(r, 3, 13338, 1000, 0); }, 14, " TS Bitrate (bit/s):\t1,000"},
        {"S2 unknown modulation", [=](StatusReply& r) { dvbs2(r, 9, 33282, 1000, 0); }, 14, " TS Bitrate (bit/s):\t"},
        {"S2 typical", [=](StatusReply& r) { dvbs2(r, 1, 27500000, 58192, 0); }, 14,
         " TS Bitrate (bit/s):\t72,104,172"},
        {"hardware 0x23", [](StatusReply& r) { r.u8(1, kHw, 0x23); }, 13, " Dem Hw Version:\tV2.3"},
        {"hardware 0xA0", [](StatusReply& r) { r.u8(1, kHw, 0xA0); }, 13, " Dem Hw Version:\tV10.0"},
        {"firmware 255.255", [](StatusReply& r) { r.u8(1, kFwMaj, 255).u8(1, kFwMin, 255); }, 14,
         " Controller Version:\tV255.255"},
        {"error status 1", [](StatusReply& r) { r.u8(1, kErrStatus, 1); }, 15, " Error Status:\tNo data"},
        {"error status 2", [](StatusReply& r) { r.u8(1, kErrStatus, 2); }, 15, " Error Status:\tSearch failed"},
        {"error status 3", [](StatusReply& r) { r.u8(1, kErrStatus, 3); }, 15, " Error Status:\tNo data"},
        {"no date", [](StatusReply& r) { r.date(1, kDate, -700000.0); }, 17, "\t"},
    };
    for (const LineCase& k : cases) {
        StatusReply r;
        // The lock byte is set first so every case runs on a locked page; the standard byte stays
        // 0, a DVB-S page, unless the setup writes kStd.
        r.u8(1, kLock, 1);
        k.setup(r);
        showS2(r, 1);
        const auto lines = memo("Memo5");
        // Checked first so that a short memo fails the case instead of indexing past its end.
        ASSERT_GT(lines.size(), k.line) << k.what;
        EXPECT_EQ(lines[k.line], k.expected) << k.what << "\n" << joined(lines);
    }
}

TEST_F(S2Page, RecordSelectorFromCodeRateOrModcod) {
    struct Case {
        std::uint8_t standard, rate, modcod;
        int selector;  // -1: kept
    };
    // Read across, DVB-S and DSS store the rate byte, with 200 stored as 8; DVB-S2 stores the
    // modcod, keeping 17 but storing 18 as 0; standards 3 and 250 keep the old selector.
    const Case cases[] = {{0, 3, 0, 3}, {0, 8, 0, 8}, {0, 200, 9, 8}, {2, 5, 0, 5}, {1, 0, 17, 17},
                          {1, 0, 0, 0}, {1, 5, 18, 0}, {3, 2, 5, -1}, {250, 2, 5, -1}};
    for (const Case& k : cases) {
        // Reset on each pass to 6, which no case expects to write, so a kept selector can be told
        // apart from a written one.
        record0(1).FecSelector = 6;
        StatusReply r;
        r.u8(1, kStd, k.standard).u8(1, kRate, k.rate).u8(1, kModcod, k.modcod);
        showS2(r, 1);
        EXPECT_EQ(record0(1).FecSelector, k.selector < 0 ? 6 : k.selector)
            << int(k.standard) << " " << int(k.rate) << " " << int(k.modcod);
    }
}

// The programming record sends only the lowest bit of IfNegative: any non-zero inversion byte is stored as 1.
TEST_F(S2Page, InversionByteOfTwoIsStoredAsInverted) {
    StatusReply r;
    // LNB 10750 with IF 1000 and inversion byte 2 gives an input of 10750 - 1000 = 9750, LNB
    // selector 3 and a pink inversion field.
    r.u16(2, kLnb, 10750).u16(2, kIf, 1000).u8(2, kInv, 2);
    showS2(r, 2);
    EXPECT_EQ(record0(2).IfNegative, 1);
    EXPECT_EQ(record0(2).InputFrequency, 9750);
    EXPECT_EQ(record0(2).LnbSelector, 3);
    EXPECT_EQ(c("ComboBox18").colour(), kPink);
    EXPECT_EQ(c("ComboBox25").text(), "    9750 MHz");
}

TEST_F(S2Page, ThousandsAndDecimalSeparatorsFromTheLocale) {
    // Date format, time format and two separators; the results show C/N and the error rate with a
    // comma and the bit rate grouped with points.
    t.env.locale.set({"d.M.yy", "HH:mm", ",", "."});
    StatusReply r;
    r.u8(1, kLock, 1).u32(1, kActSr, 27500000).u8(1, kRate, 2).u16(1, kCn, 0x007B).u32(1, kErr, 0x99)
        .date(1, kDate, test::kMarch15Noon);
    showS2(r, 1);
    const auto lines = memo("Memo5");
    // A locked DVB-S page has 18 lines, so indexes 5, 6, 12 and 17 are C/N, error rate, bit rate
    // and date.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[5], " C/N (dB):\t12,3");
    EXPECT_EQ(lines[6], " Bit Error Rate:\t1,5  E-5");
    EXPECT_EQ(lines[12], " TS Bitrate (bit/s):\t41.250.000");
    EXPECT_EQ(lines[17], "\t15.3.23 12:00");
}

TEST_F(S2Page, NothingIsWrittenWhileStatusDisplayIsOff) {
    // With the display off, showS2 must not touch the memo, the record or the lamp, even for a
    // locked reply with a new symbol rate.
    t.app.reading.statusDisplayEnabled = false;
    c("Memo5").setLines({"editing"});
    record0(1).SymbolRate = 27500;
    const int lamp = c("Panel33").colour();
    StatusReply r;
    r.u16(1, kSr, 1000).u8(1, kLock, 1);
    showS2(r, 1);
    EXPECT_EQ(memo("Memo5"), std::vector<std::string>{"editing"});
    EXPECT_EQ(record0(1).SymbolRate, 27500);
    EXPECT_EQ(c("Panel33").colour(), lamp);
}

}  // namespace
}  // namespace vm
