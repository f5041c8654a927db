/*
 * Checks the 250-byte channel records that the programming code builds, byte for byte. Each test
 * sets channel entries in app state, shows the panels through the fixture, and then either builds
 * one channel's record (build) or builds all four at once and reads them back (recordOf, slice).
 * The two families use different layouts. A QPSK record has its 50-byte name at 70 and its 8-byte
 * time stamp at 121. An S2 record has its stamp at 17 and its name at 195. Byte 0 holds the mode
 * and reflects the panel and the store flag.
 */
#include "RecordFixture.h"

#include <cstdint>
#include <cstring>

namespace vm::test {
namespace {

// Copies the listed bytes into r starting at offset at; nothing checks bounds, so at plus the list
// length must not exceed r.size().
void put(Bytes& r, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}

TEST_F(RecordTest, QpskRecordByteForByte) {
    ChannelPanel& p = show(2, Family::Qpsk, 3);
    t.app.state.channels.at(2, 3) = {"Astra 19.2E", 2, 10800, 11778, 1178, 27500, 2, 0};
    programmingMode(p);
    // Entering programming mode recomputed the IF of the record.
    ASSERT_EQ(t.app.state.channels.at(2, 3).IfFrequency, 1178);

    // want starts as all zeros, so every byte the test does not put must also be zero in the built
    // record.
    Bytes want(250, 0);
    put(want, 0, {5, 0x15, 0x30});
    put(want, 3, {0x2A, 0x7D, 0x05, 0x40, 0x00, 0x60, 0x00, 0x00, 0x00, 0xF1, 0x81, 0x23, 0x19, 0x3F, 0x84, 0xF7, 0x98});
    put(want, 20, {0x95, 0x14});
    put(want, 27, {0x05});
    put(want, 31, {0x50, 0x00, 0x00});
    put(want, 41, {0x1E, 0x13, 0x0E, 0x07, 0x04});
    put(want, 49, {0x04, 0x19, 0xFC, 0x13});
    put(want, 54, {0x04, 0x9A, 0x6B, 0x6C, 0x29, 0x68, 1});
    put(want, 68, {0, 2});
    const Bytes name = padded("Astra 19.2E");
    std::copy(name.begin(), name.end(), want.begin() + 70);
    // Byte 120 follows a panel switch: it drops to 0 once the switches in
    // PanelSwitchesOfBothFamilies have been clicked.
    want[120] = 1;
    std::copy(kClockStartStamp.begin(), kClockStartStamp.end(), want.begin() + 121);
    EXPECT_EQ(build(2), want);
}

TEST_F(RecordTest, S2RecordByteForByte) {
    ChannelPanel& p = show(3, Family::S2, 1);
    // With a 9750 LNB and a 10800 input, the IF is 10800 - 9750 = 1050.
    t.app.state.channels.at(3, 1) = {"Hotbird", 4, 10800, 9750, 1050, 30000, 4, 1};
    programmingMode(p);
    ASSERT_EQ(t.app.state.channels.at(3, 1).IfNegative, 1);

    Bytes want(250, 0);
    // The S2 layout starts with mode 5 in programming mode, followed by 4, which
    // PanelSwitchesOfBothFamilies calls Continuous.
    put(want, 0, {5, 4, 0x00, 0});
    put(want, 4, {0x26, 0x16, 0x2A, 0x30, 0x04, 0x1A, 0x75, 0x30});
    put(want, 12, {1, 0});
    std::copy(kClockStartStamp.begin(), kClockStartStamp.end(), want.begin() + 17);
    const Bytes name = padded("Hotbird");
    std::copy(name.begin(), name.end(), want.begin() + 195);
    // Byte 245 lies directly after the 50 name bytes that start at 195.
    want[245] = 1;
    EXPECT_EQ(build(3), want);
}

// ksps is the input; band, register3 and field are the expected bytes at 20, 31..33 and 56..57.
struct RateCase {
    int ksps;
    std::uint8_t band;
    Bytes register3;
    Bytes field;
};

TEST_F(RecordTest, QpskSymbolRateFields) {
    // The field is the rate in big-endian form, so 27500 gives 0x6B6C. The band byte changes
    // between 5000 and 5001 and between 10000 and 10001. Out-of-range rates are clamped: 70000
    // becomes 0xFFFF, which is 65535, and -5 becomes 0.
    const RateCase cases[] = {
        {27500, 0x95, {0x50, 0x00, 0x00}, {0x6B, 0x6C}},
        {5000, 0x89, {0x0E, 0x8B, 0xA0}, {0x13, 0x88}},
        {5001, 0x8F, {0x0E, 0x8C, 0x60}, {0x13, 0x89}},
        {10000, 0x8F, {0x1D, 0x17, 0x40}, {0x27, 0x10}},
        {10001, 0x95, {0x1D, 0x18, 0x00}, {0x27, 0x11}},
        {45000, 0x95, {0x82, 0xE8, 0xB0}, {0xAF, 0xC8}},
        // From a settings file: held at the ends of the 16-bit field, and the register follows the field.
        {-5, 0x89, {0x00, 0x00, 0x00}, {0x00, 0x00}},
        {70000, 0x95, {0xBE, 0xA5, 0xB0}, {0xFF, 0xFF}},
    };
    show(1, Family::Qpsk);
    for (const RateCase& c : cases) {
        // Only entry 0 of channel 1 changes from case to case; build(1) rebuilds the record each
        // time.
        t.app.state.channels.at(1, 0).SymbolRate = c.ksps;
        const Bytes r = build(1);
        EXPECT_EQ(r[20], c.band) << c.ksps;
        EXPECT_EQ(slice(r, 31, 3), c.register3) << c.ksps;
        EXPECT_EQ(slice(r, 56, 2), c.field) << c.ksps;
    }
}

TEST_F(RecordTest, QpskFecFields) {
    struct Case {
        int selector;
        std::uint8_t mask, sent;
    };
    // Selectors 0..4 set a single mask bit, 1 << selector, and send the selector itself. Selector
    // 5 sets all five bits. Anything outside 0..5 is sent as 5.
    const Case cases[] = {
        {0, 0x01, 0}, {1, 0x02, 1}, {2, 0x04, 2}, {3, 0x08, 3}, {4, 0x10, 4}, {5, 0x1F, 5},
        // Beyond the list both fields say "Auto" (the low byte of 256 would have claimed 1/2).
        {6, 0x1F, 5}, {256, 0x1F, 5}, {-1, 0x1F, 5},
    };
    show(4, Family::Qpsk);
    for (const Case& c : cases) {
        t.app.state.channels.at(4, 0).FecSelector = c.selector;
        const Bytes r = build(4);
        EXPECT_EQ(r[49], c.mask) << c.selector;
        EXPECT_EQ(r[69], c.sent) << c.selector;
    }
}

TEST_F(RecordTest, LnbAndFrequencyFieldsOfBothFamilies) {
    struct Case {
        int selector, user, input, ifMHz;
        Bytes lnb, inputField, ifField;
    };
    // Each field is its value in big-endian form: 950 gives 0x03B6 and 10700 gives 0x29CC.
    // Selectors 0 and 4 with user 9750 both give 0x2616, which is 9750. Selector 7 zeroes both the
    // LNB and the IF. Values beyond 16 bits become 0xFFFF, and negative ones become 0.
    const Case cases[] = {
        {0, 0, 10700, 950, {0x26, 0x16}, {0x29, 0xCC}, {0x03, 0xB6}},
        {4, 9750, 10700, 950, {0x26, 0x16}, {0x29, 0xCC}, {0x03, 0xB6}},
        {3, 0, 12000, 1250, {0x29, 0xFE}, {0x2E, 0xE0}, {0x04, 0xE2}},
        {7, 0, 12000, 0, {0x00, 0x00}, {0x2E, 0xE0}, {0x00, 0x00}},
        {4, 70000, 12000, 58000, {0xFF, 0xFF}, {0x2E, 0xE0}, {0xE2, 0x90}},
        {4, -20, 70000, 70020, {0x00, 0x00}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // Both channels get the same entry, so the QPSK and S2 layouts can be compared for
        // identical values.
        for (int ch : {1, 2}) t.app.state.channels.at(ch, 0) = {"", c.selector, c.user, c.input, c.ifMHz, 27500, 5, 0};
        show(1, Family::Qpsk);
        show(2, Family::S2);
        // buildRecords fills all four records in one pass; recordOf then reads one of them.
        t.app.programming.buildRecords();
        const Bytes qpsk = recordOf(1), s2 = recordOf(2);
        EXPECT_EQ(slice(qpsk, 58, 2), c.lnb);
        EXPECT_EQ(slice(qpsk, 54, 2), c.ifField);
        EXPECT_EQ(slice(s2, 6, 2), c.lnb);
        EXPECT_EQ(slice(s2, 4, 2), c.inputField);
        EXPECT_EQ(slice(s2, 8, 2), c.ifField);
    }
}

TEST_F(RecordTest, NamesAreFiftySingleByteCharacters) {
    struct Case {
        std::string name;
        Bytes sent;
    };
    // Sixty characters long, so only the first 50 can be sent.
    const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    Bytes accented(50, 0xE9);
    Bytes mixed = padded("Caf_ ?R");
    mixed[3] = 0xE9;
    // An empty name is padded with spaces. The two-byte UTF-8 for U+00E9 becomes the single byte
    // 0xE9. mixed is the expected result of the last case, with 0xE9 at index 3.
    const Case cases[] = {
        {sixty, bytesOf(sixty.substr(0, 50))},
        {"", Bytes(50, ' ')},
        // Sixty two-byte characters in memory are still fifty characters on the device.
        {[] { std::string s; for (int i = 0; i < 60; ++i) s += "\xC3\xA9"; return s; }(), accented},
        // A character beyond Latin-1 (here U+20AC) becomes '?'.
        {"Caf\xC3\xA9 \xE2\x82\xAC" "R", mixed},
    };
    show(1, Family::Qpsk);
    show(2, Family::S2);
    for (const Case& c : cases) {
        t.app.state.channels.at(1, 0).ChannelName = c.name;
        t.app.state.channels.at(2, 0).ChannelName = c.name;
        t.app.programming.buildRecords();
        EXPECT_EQ(slice(recordOf(1), 70, 50), c.sent) << c.name;
        EXPECT_EQ(slice(recordOf(2), 195, 50), c.sent) << c.name;
        // A name that is cut down or converted still leaves the byte after it unchanged, 1 on QPSK
        // and 0 on S2.
        EXPECT_EQ(recordOf(1)[120], 1);  // the name never runs into the next field
        EXPECT_EQ(recordOf(2)[245], 0);
    }
}

TEST_F(RecordTest, PanelSwitchesOfBothFamilies) {
    ChannelPanel& q = show(1, Family::Qpsk);
    ChannelPanel& s = show(2, Family::S2);
    Bytes r1 = build(1), r2 = build(2);
    EXPECT_EQ(r1[2], 0x30);
    EXPECT_EQ(r1[60], 1);
    EXPECT_EQ(r1[51], 0xFC);
    EXPECT_EQ(r2[1], 4);  // Continuous
    EXPECT_EQ(r2[2], 0x00);
    EXPECT_EQ(r2[12], 1);
    EXPECT_EQ(r2[13], 0);  // Auto Searching checked

    // Each click flips one switch. The rebuild then shows 0x80 added at r1[2] and r2[2], bit 0x08
    // cleared at r1[51], and the S2 bytes 12 and 13 swapped.
    for (Component* c : {q.standby, s.standby, s.clockPunct, q.afc, q.tei, s.tei, s.autoSearch})
        ASSERT_TRUE(t.app.model.userClick(c->name())) << c->name();
    r1 = build(1);
    r2 = build(2);
    EXPECT_EQ(r1[2], 0xB0);
    EXPECT_EQ(r1[60], 0);
    EXPECT_EQ(r1[51], 0xF4);
    EXPECT_EQ(r1[120], 0);
    EXPECT_EQ(r2[1], 3);
    EXPECT_EQ(r2[2], 0x80);
    EXPECT_EQ(r2[12], 0);
    EXPECT_EQ(r2[13], 1);
}

// Byte 0 is 4 on a read-only panel and 5 in programming mode, and a store request adds 2 to
// either. One build consumes the request, so the next build falls back to 5.
TEST_F(RecordTest, ModeFollowsThePanelAndTheStoreFlagIsUsedOnce) {
    ChannelPanel& p = show(3, Family::Qpsk);
    EXPECT_EQ(build(3)[0], 4);
    t.app.programming.storeRequested(3, Family::Qpsk) = true;
    EXPECT_EQ(build(3)[0], 6);
    EXPECT_FALSE(t.app.programming.storeRequested(3, Family::Qpsk));
    programmingMode(p);
    t.app.programming.storeRequested(3, Family::Qpsk) = true;
    EXPECT_EQ(build(3)[0], 7);
    EXPECT_EQ(build(3)[0], 5);
}

TEST_F(RecordTest, EachChannelGetsTheLayoutOfItsOwnFamily) {
    for (int ch : {1, 3}) show(ch, Family::Qpsk);
    for (int ch : {2, 4}) show(ch, Family::S2);
    for (int ch = 1; ch <= 4; ++ch) t.app.state.channels.at(ch, 0).ChannelName = "Ch" + std::to_string(ch);
    // Bytes left over from another layout must not survive a rebuild.
    std::fill(t.app.programming.buffer().begin(), t.app.programming.buffer().begin() + 1000, 0xEE);
    t.app.programming.buildRecords();
    for (int ch = 1; ch <= 4; ++ch) {
        SCOPED_TRACE(ch);
        const Bytes r = recordOf(ch);
        const bool qpsk = ch % 2 == 1;
        EXPECT_EQ(r[1], qpsk ? 0x15 : 4);
        EXPECT_EQ(slice(r, qpsk ? 70 : 195, 50), padded("Ch" + std::to_string(ch)));
        // Offset 200 on QPSK and 100 on S2 are zero in their own layout but not in the other one,
        // so an 0xEE here would be a stale byte.
        EXPECT_EQ(r[qpsk ? 200 : 100], 0);
    }
}

TEST_F(RecordTest, TheTimeStampIsTakenWhenTheRecordIsBuilt) {
    show(1, Family::Qpsk);
    show(2, Family::S2);
    t.advance(6 * 3600 * 1000);  // 16:00, two thirds of the day
    t.app.programming.buildRecords();
    const Bytes stamp1 = slice(recordOf(1), 121, 8), stamp2 = slice(recordOf(2), 17, 8);
    double date = 0;
    // The stamp is an 8-byte double whose fractional part is the time of day, here 16/24. Both
    // families carry the same value.
    std::memcpy(&date, stamp1.data(), 8);  // the host is little-endian like the record
    EXPECT_DOUBLE_EQ(date, 46364.0 + 16.0 / 24.0);
    EXPECT_EQ(stamp2, stamp1);
}

TEST_F(RecordTest, AReleasedBufferIsMadeWholeBeforeTheBuild) {
    show(1, Family::Qpsk);
    // Emptying the buffer and releasing its capacity makes buildRecords enlarge it to at least the
    // four 250-byte records before writing.
    t.app.programming.buffer().clear();
    t.app.programming.buffer().shrink_to_fit();
    t.app.programming.buildRecords();
    ASSERT_GE(t.app.programming.buffer().size(), 1000u);
    EXPECT_EQ(recordOf(1)[1], 0x15);
    // Channel 4 was never shown in this test, yet its record gets the read-only mode 4.
    EXPECT_EQ(recordOf(4)[0], 4);
}

}  // namespace
}  // namespace vm::test
