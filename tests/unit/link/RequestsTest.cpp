/*
 * Checks the request builders byte for byte against literal expectations, and checks the lengths
 * the device checks. A table pairs each builder call with the bytes it must give. The load-data
 * tests show how a programming buffer of any size is cut or zero-padded to one fixed-size frame.
 */
#include "link/Requests.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

// A byte string written out literally; the length comes from the literal so embedded zeros count.
template <std::size_t N>
Bytes lit(const char (&s)[N]) {
    // N also counts the NUL that ends the literal, so N - 1 drops only that byte: for "ab" N is 3
    // and two bytes result, while escaped zeros inside are kept because nothing stops at them.
    return Bytes(s, s + N - 1);
}

// One row of the table; name is streamed with a failing comparison so the row can be found.
struct RequestCase {
    const char* name;
    Bytes built;
    Bytes expected;
};

// The reset and do-not-send-TS rows bracket the device type at which the builder changes layout: 0
// and 3519 give one form, 3520 and 3561 the other.
std::vector<RequestCase> requestTable() {
    using namespace requests;
    return {
        {"Query", query(), lit("KT-Net\x00\x00" "  Send ACK")},
        {"Reset, no type yet", reset(0), lit("KT-Net\xFF\x00" "Reset  RKT")},
        {"Reset, type 3519", reset(3519), lit("KT-Net\xFF\x00" "Reset  RKT")},
        {"Reset, type 3520", reset(3520), lit("DDToIP_Dravelonix_Res\x01\x01\x00\x02\x01\xFF")},
        {"Reset, type 3561", reset(3561), lit("DDToIP_Dravelonix_Res\x01\x01\x00\x02\x01\xFF")},
        {"Set output 1, none down", setOutputStep1(0x00), lit("KT-Net\x11\x02\x00\x00\x00" "SetOut1")},
        {"Set output 1, Out 4", setOutputStep1(0x08), lit("KT-Net\x11\x02\x08\x00\x00" "SetOut1")},
        {"Set output 2, none down", setOutputStep2(0x00), lit("KT-Net\x11\x01\x00\xFF\xFF" "SetOut1")},
        {"Set output 2, Out 3", setOutputStep2(0x04), lit("KT-Net\x11\x01\x04\xFF\xFF" "SetOut1")},
        {"Store output selector", storeOutputSelector(), lit("KT-Net\x11\x81\xFF\xFF\xFF" "StoreSe")},
        {"Do not Send TS, type 3519", doNotSendTs(3519), lit("KT-Net\x01\x00" "Donot Send TS\xDD\xD5\x00\x00")},
        {"Do not Send TS, type 3520", doNotSendTs(3520),
         lit("DDToIP_Dravelonix_Con\x01" "1\x00\x01\x01" "1\x00\x01\x02" "1\x00\x01\x03" "1\x00\x01\x04\x03\x00\x01\x00")},
        {"Read Data", readData(), lit("KT-Net\x09\x07" " Read Data")},
        {"Enable On", enableOn(), lit("KT-Net\x05\x07" " Enable On")},
        {"Load Data header", loadDataHeader(), lit("KT-Net\x08\x07" " Load Data")},
        {"Enable Off", enableOff(), lit("KT-Net\x04\x07" "Enable Off")},
    };
}

TEST(Requests, EveryRequestIsByteForByteAsTheDeviceExpects) {
    for (const RequestCase& c : requestTable()) {
        EXPECT_EQ(c.built, c.expected) << c.name;
    }
    // Lengths as the device checks them.
    EXPECT_EQ(requests::query().size(), 18u);
    EXPECT_EQ(requests::reset(3520).size(), 27u);
    // Type 0 gives 25 bytes, the same length as the 3519 form in the table.
    EXPECT_EQ(requests::doNotSendTs(0).size(), 25u);
    EXPECT_EQ(requests::doNotSendTs(3520).size(), 42u);
}

TEST(Requests, LoadDataCarriesTheFourRecordsAfterTheProgrammingText) {
    Bytes program(6400, 0);
    // i * 7 + 1, cast to a byte, wraps past 255 and makes neighbouring bytes differ, so a copy
    // shifted by one position would not match.
    for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const Bytes d = requests::loadData(program);
    // 42 header bytes followed by exactly 1000 program bytes; the rest of the 6400-byte program is
    // left out.
    ASSERT_EQ(d.size(), 1042u);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 42), lit("KT-Net\x08\x07" " Load Data_(S/S2 Demodulator pgm)_"));
    EXPECT_EQ(Bytes(d.begin() + 42, d.end()), Bytes(program.begin(), program.begin() + 1000));
}

TEST(Requests, LoadDataFromAReleasedBufferIsStillWholeWithZeroRecords) {
    const Bytes d = requests::loadData(Bytes{});
    ASSERT_EQ(d.size(), 1042u);
    EXPECT_EQ(Bytes(d.begin() + 42, d.end()), Bytes(1000, 0));
    const Bytes partial = requests::loadData(Bytes(10, 0xEE));
    ASSERT_EQ(partial.size(), 1042u);
    // Ten bytes land at offsets 42 to 51, so 51 is the last copied byte and 52 is the first byte
    // of zero padding.
    EXPECT_EQ(partial[51], 0xEE);
    EXPECT_EQ(partial[52], 0x00);
}

}  // namespace
}  // namespace vm
