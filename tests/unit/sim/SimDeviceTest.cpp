/*
 * Exercises the simulated device one request at a time, with no network. `classify` sorts raw
 * request bytes into request kinds, and `SimDevice::handle` turns each request into an Answer,
 * which holds a reply and a reset flag. The device keeps its boards, its output selector and its
 * programming mode from one call to the next. A status reply is a 32-byte header followed by four
 * 250-byte blocks, and `qpskStatusBlock` and `s2StatusBlock` build one block from a Slot. The
 * programming tests keep the order enableOn, loadData, enableOff, then check `recordsApplied` and
 * `loadsRefused` and what a reset keeps.
 */
#include "link/Requests.h"
#include "sim/SimDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vm::sim {
namespace {

// Reads a big-endian 16-bit value, so the bytes 0x04, 0xB0 give 1200; `at + 1` must lie inside
// `b`.
int be16(const Bytes& b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }
// Takes the bytes as they are, so the trailing spaces that pad a name field stay part of the
// compared text.
std::string text(const Bytes& b, std::size_t at, std::size_t n) { return std::string(b.begin() + at, b.begin() + at + n); }
// Block n (1..4) of a status reply.
Bytes block(const Bytes& reply, int n) {
    // Block n starts at 32 + 250 * (n - 1), so block 4 spans 782 to 1032, which is the full reply
    // length checked below.
    const auto at = reply.begin() + 32 + 250 * (n - 1);
    return Bytes(at, at + 250);
}

// Each request builder maps to its own kind whatever its argument, for example reset 0 and reset
// 3520. The bare magic, the magic with an unknown code, other text and empty input are all
// Unknown.
TEST(SimDevice, RecognisesEveryRequestTheProgramSends) {
    const struct {
        Bytes request;
        RequestKind kind;
    } cases[] = {
        {requests::query(), RequestKind::Query},
        {requests::reset(0), RequestKind::Reset},
        {requests::reset(3520), RequestKind::Reset},
        {requests::setOutputStep1(2), RequestKind::SetOutputStep1},
        {requests::setOutputStep2(2), RequestKind::SetOutputStep2},
        {requests::storeOutputSelector(), RequestKind::StoreSelector},
        {requests::doNotSendTs(0), RequestKind::DoNotSendTs},
        {requests::doNotSendTs(3520), RequestKind::DoNotSendTs},
        {requests::readData(), RequestKind::ReadData},
        {requests::enableOn(), RequestKind::EnableOn},
        {requests::loadData(Bytes(1000, 0)), RequestKind::LoadData},
        {requests::enableOff(), RequestKind::EnableOff},
        {bytesOf("KT-Net"), RequestKind::Unknown},
        {bytesOf("KT-Net\x09\x09 unknown code"), RequestKind::Unknown},
        {bytesOf("hello"), RequestKind::Unknown},
        {Bytes{}, RequestKind::Unknown},
    };
    // The request text is printed with a failure to show which case failed.
    for (const auto& c : cases) EXPECT_EQ(classify(c.request), c.kind) << textOf(c.request);
}

// Every general control gets the same 25-byte reply carrying the identity: the first two fields
// big-endian at 16 and 18, the last two as single bytes at 23 and 24.
TEST(SimDevice, GeneralControlsAreAnsweredWithItsIdentification) {
    SimDevice d({}, DeviceIdentity{3461, 1234, 2, 7});
    for (const Bytes& request : {requests::query(), requests::storeOutputSelector(), requests::doNotSendTs(3520),
                                 requests::enableOn(), requests::enableOff()}) {
        const Bytes r = d.handle(request).reply;
        ASSERT_EQ(r.size(), 25u);
        EXPECT_EQ(text(r, 0, 6), "KT-Net");
        EXPECT_EQ(be16(r, 16), 3461);
        EXPECT_EQ(be16(r, 18), 1234);
        EXPECT_EQ(r[23], 2);
        EXPECT_EQ(r[24], 7);
    }
    // doNotSendTs is among the requests above, so the transport stream is still off afterwards.
    EXPECT_FALSE(d.transportStreamOn);
}

// Byte 8 of a reply echoes the selector. The selector stored at 4 outlives the later steps to 8
// once a reset happens, and the reset itself has no reply, only the reset flag.
TEST(SimDevice, TheOutputSelectorFollowsTheSetStepsAndStoreKeepsItOverAReset) {
    SimDevice d;
    EXPECT_EQ(d.handle(requests::setOutputStep1(4)).reply[8], 4);
    EXPECT_EQ(d.handle(requests::setOutputStep2(4)).reply[8], 4);
    d.handle(requests::storeOutputSelector());
    d.handle(requests::setOutputStep1(8));
    d.handle(requests::setOutputStep2(8));
    const SimDevice::Answer reset = d.handle(requests::reset(0));
    EXPECT_TRUE(reset.reset);
    EXPECT_TRUE(reset.reply.empty());
    EXPECT_EQ(d.handle(requests::query()).reply[8], 4);
}

// With families alternating, byte 0 of each block is above 160 for QPSK and at most 160 for S2.
// Default names sit at offset 70 in QPSK blocks and at 195 in S2 blocks.
TEST(SimDevice, AStatusReplyCarriesABlockOfEachBoardsFamily) {
    SimDevice d({SlotFamily::Qpsk, SlotFamily::S2, SlotFamily::Qpsk, SlotFamily::S2});
    const Bytes r = d.handle(requests::readData()).reply;
    ASSERT_EQ(r.size(), 1032u);
    EXPECT_EQ(text(r, 0, 6), "KT-Net");
    EXPECT_GT(block(r, 1)[0], 160);
    EXPECT_LE(block(r, 2)[0], 160);
    EXPECT_GT(block(r, 3)[0], 160);
    EXPECT_LE(block(r, 4)[0], 160);
    EXPECT_EQ(text(block(r, 3), 70, 14), "Sim channel 3 ");
    EXPECT_EQ(text(block(r, 4), 195, 14), "Sim channel 4 ");
}

// The SNR field is checked through its complement from 65535. The tuning values come from a
// default Slot, and byte 69 carries `fecSetting`.
TEST(SimDevice, ALockedQpskBoardReportsCarrierSyncAndItsTuning) {
    Slot s;
    s.fecSetting = 5;
    s.qpskDetectedFec = 4;  // 7/8
    s.qpskSnrTenths = 29;
    const Bytes b = qpskStatusBlock(s);
    EXPECT_EQ(b[2] & 0x80, 0);
    EXPECT_EQ(b[27], 0x80 | 0x10 | 0x08 | 3);  // carrier, search ended, sync, found 7/8
    EXPECT_EQ(65535 - be16(b, 36), 51000);      // 2.9 dB on the page
    EXPECT_EQ(be16(b, 54), 1400);
    EXPECT_EQ(be16(b, 56), 27500);
    EXPECT_EQ(be16(b, 58), 10600);
    EXPECT_EQ(b[69], 5);

    // Standby sets bit 0x80 of byte 2 and clears every flag in byte 27.
    s.standby = true;
    const Bytes off = qpskStatusBlock(s);
    EXPECT_NE(off[2] & 0x80, 0);
    EXPECT_EQ(off[27], 0);
    s.standby = false;
    s.ifMHz = 2151;  // outside the satellite IF band: nothing to lock on
    // 0x88 masks the carrier and sync bits named at byte 27 above.
    EXPECT_EQ(qpskStatusBlock(s)[27] & 0x88, 0);
}

// The 32-bit symbol rate field at 54..57 is assembled big-endian. Byte 69 is 0 while data flows
// and 1 once the signal is gone.
TEST(SimDevice, AnS2BoardReportsLockStandardModcodAndRates) {
    Slot s;
    s.family = SlotFamily::S2;
    s.modcod = 13;  // 8PSK 2/3
    s.symbolRateKs = 22000;
    const Bytes b = s2StatusBlock(s);
    EXPECT_EQ(b[50], 1);
    EXPECT_EQ(b[68], 1);   // DVB-S2
    EXPECT_EQ(b[46], 1);   // 8PSK
    EXPECT_EQ(b[59], 13);
    EXPECT_EQ(be16(b, 28), 42960);  // data bits of a normal 8PSK 2/3 frame
    EXPECT_EQ((b[54] << 24) | (b[55] << 16) | (b[56] << 8) | b[57], 22000003);
    EXPECT_EQ(b[69], 0);

    s.signal = false;
    const Bytes lost = s2StatusBlock(s);
    EXPECT_EQ(lost[50], 0);
    // Byte 63 is read as signed to compare the level against -70.
    EXPECT_LT(static_cast<std::int8_t>(lost[63]), -70);
    EXPECT_EQ(lost[69], 1);  // no data
}

// Load Data with one record per board; records not given stay read-only (mode 4).
Bytes loadDataWith(const std::vector<std::pair<int, Bytes>>& records) {
    // Every record starts in mode 4, and each given record then overwrites the 250 bytes of its
    // board, numbered 1 to 4.
    Bytes program(1000, 0);
    for (int i = 0; i < 4; ++i) program[static_cast<std::size_t>(i) * 250] = 4;
    for (const auto& [board, record] : records)
        std::copy(record.begin(), record.end(), program.begin() + (board - 1) * 250);
    return requests::loadData(program);
}

// The name is padded with spaces to fill 70..119. The timestamp double is copied raw, so it is
// read back with the same host byte order below.
Bytes qpskRecord(std::uint8_t mode, const std::string& name) {
    Bytes r(250, 0);
    r[0] = mode;
    r[1] = 0x15;
    r[2] = 0xB0;  // standby
    r[54] = 0x04, r[55] = 0xB0;  // IF 1200
    r[56] = 0x6B, r[57] = 0x6C;  // 27500
    r[58] = 0x26, r[59] = 0x16;  // 9750
    r[60] = 0;
    r[68] = 1;
    r[69] = 2;
    std::fill(r.begin() + 70, r.begin() + 120, ' ');
    std::copy(name.begin(), name.end(), r.begin() + 70);
    r[120] = 1;
    const double when = 46100.5;
    std::memcpy(r.data() + 121, &when, 8);
    return r;
}

// Here the name field is 195..244, the S2 position that the status block uses too.
Bytes s2Record(std::uint8_t mode, const std::string& name) {
    Bytes r(250, 0);
    r[0] = mode;
    r[1] = 3;  // punctured clock
    r[4] = 0x2E, r[5] = 0xE0;  // 12000
    r[6] = 0x29, r[7] = 0x68;  // 10600
    r[8] = 0x05, r[9] = 0x78;  // 1400
    r[10] = 0x55, r[11] = 0xF0;  // 22000
    r[12] = 1;
    r[13] = 1;  // automatic search off
    r[17] = 0xAB;
    std::fill(r.begin() + 195, r.begin() + 245, ' ');
    std::copy(name.begin(), name.end(), r.begin() + 195);
    r[245] = 1;
    return r;
}

// Both records are applied inside the enable window. Block 1 then shows the standby bit from the
// record's byte 2, and the read-only record 3 keeps its default name.
TEST(SimDevice, ProgrammedRecordsShowInTheNextStatusReply) {
    SimDevice d({SlotFamily::Qpsk, SlotFamily::S2, SlotFamily::Qpsk, SlotFamily::S2});
    d.handle(requests::enableOn());
    d.handle(loadDataWith({{1, qpskRecord(5, "News HD")}, {2, s2Record(5, "Sports")}}));
    d.handle(requests::enableOff());
    EXPECT_EQ(d.recordsApplied, 2);
    const Bytes r = d.handle(requests::readData()).reply;
    const Bytes q = block(r, 1);
    EXPECT_NE(q[2] & 0x80, 0);
    EXPECT_EQ(be16(q, 54), 1200);
    EXPECT_EQ(be16(q, 58), 9750);
    EXPECT_EQ(q[60], 0);
    EXPECT_EQ(q[68], 1);
    EXPECT_EQ(q[69], 2);
    EXPECT_EQ(text(q, 70, 8), "News HD ");
    EXPECT_EQ(q[120], 1);
    double when = 0;
    std::memcpy(&when, q.data() + 121, 8);
    EXPECT_EQ(when, 46100.5);

    const Bytes s = block(r, 2);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(be16(s, 10), 22000);
    EXPECT_EQ(s[12], 1);
    EXPECT_EQ(s[13], 1);
    EXPECT_EQ(s[17], 0xAB);
    EXPECT_EQ(text(s, 195, 7), "Sports ");
    EXPECT_EQ(s[245], 1);
    EXPECT_EQ(text(block(r, 3), 70, 13), "Sim channel 3");  // read-only record: untouched
}

// A load before enableOn is refused. Across the wrong-family load and the load one byte short,
// `loadsRefused` rises by one more, no record is applied, and the short load still gets the
// 25-byte reply.
TEST(SimDevice, RecordsAreRefusedOutsideProgrammingOrForTheOtherFamily) {
    SimDevice d({SlotFamily::Qpsk, SlotFamily::S2, SlotFamily::Qpsk, SlotFamily::S2});
    d.handle(loadDataWith({{1, qpskRecord(5, "Too early")}}));
    EXPECT_EQ(d.loadsRefused, 1);
    d.handle(requests::enableOn());
    d.handle(loadDataWith({{2, qpskRecord(5, "Wrong family")}, {3, s2Record(5, "Wrong too")}}));
    Bytes shortLoad = loadDataWith({{1, qpskRecord(5, "Short")}});
    shortLoad.pop_back();
    EXPECT_EQ(d.handle(shortLoad).reply.size(), 25u);
    EXPECT_EQ(d.recordsApplied, 0);
    EXPECT_EQ(d.loadsRefused, 2);
    EXPECT_EQ(d.boards[0].nameText(), "Sim channel 1");
}

// The mode 7 record survives the reset while the mode 5 one reverts to the default name, and the
// reset also leaves programming disabled.
TEST(SimDevice, OnlyStoredRecordsSurviveAReset) {
    SimDevice d;
    d.handle(requests::enableOn());
    d.handle(loadDataWith({{1, qpskRecord(7, "Kept")}, {2, qpskRecord(5, "Lost")}}));
    d.handle(requests::reset(0));
    EXPECT_EQ(d.boards[0].nameText(), "Kept");
    EXPECT_EQ(d.boards[1].nameText(), "Sim channel 2");
    EXPECT_FALSE(d.programmingEnabled);
}

}  // namespace
}  // namespace vm::sim
