/*
 * Builds each request datagram for the device as a byte vector ready for the socket. Most requests
 * start with ktNet, which writes the shared magic and the request's two code bytes, then append a
 * fixed text and sometimes parameter bytes. reset and doNotSendTs switch to a separate IP-output
 * form once deviceTypeCode reaches kIpOutputTypeCode. loadData wraps a program buffer behind the
 * loadDataHeader prefix.
 */
#include "link/Requests.h"

#include "link/Frames.h"

#include <algorithm>
#include <cstddef>

namespace vm::requests {
namespace {

using namespace frames::request;

constexpr std::string_view kLoadDataText = "_(S/S2 Demodulator pgm)_";
// The record area of a load-data request: kBlocks blocks of kBlockBytes each, and loadData always
// carries exactly this many program bytes.
constexpr std::size_t kRecordBytes = frames::kBlocks * frames::kBlockBytes;
// A compile-time check that the text fills exactly kLoadDataTextBytes, so loadData's records
// always begin right after it.
static_assert(kLoadDataText.size() == frames::kLoadDataTextBytes);

Bytes ktNet(frames::RequestCode code) {
    Bytes b = bytesOf(frames::kMagic);
    append(b, {code.code1, code.code2});
    return b;
}

}  // namespace

Bytes query() {
    Bytes b = ktNet(kQuery);
    append(b, "  Send ACK");
    return b;
}

Bytes reset(int deviceTypeCode) {
    // The comparison is >=, so a device whose code equals kIpOutputTypeCode already gets the
    // IP-output form.
    if (deviceTypeCode >= frames::kIpOutputTypeCode) {
        Bytes b = bytesOf("DDToIP_Dravelonix_Res");
        append(b, {0x01, 0x01, 0x00, 0x02, 0x01, 0xFF});
        return b;
    }
    Bytes b = ktNet(kReset);
    append(b, "Reset  RKT");
    return b;
}

Bytes setOutputStep1(std::uint8_t s) {
    Bytes b = ktNet(kSetOutputStep1);
    append(b, {s, 0x00, 0x00});
    append(b, "SetOut1");
    return b;
}

Bytes setOutputStep2(std::uint8_t s) {
    Bytes b = ktNet(kSetOutputStep2);
    append(b, {s, 0xFF, 0xFF});
    append(b, "SetOut1");
    return b;
}

Bytes storeOutputSelector() {
    Bytes b = ktNet(kStoreOutputSelector);
    append(b, {0xFF, 0xFF, 0xFF});
    append(b, "StoreSe");
    return b;
}

Bytes doNotSendTs(int deviceTypeCode) {
    if (deviceTypeCode >= frames::kIpOutputTypeCode) {
        Bytes b = bytesOf("DDToIP_Dravelonix_Con");
        append(b, {0x01, '1', 0x00, 0x01, 0x01, '1', 0x00, 0x01, 0x02, '1', 0x00,
                   0x01, 0x03, '1', 0x00, 0x01, 0x04, 0x03, 0x00, 0x01, 0x00});
        return b;
    }
    Bytes b = ktNet(kDoNotSendTs);
    append(b, "Donot Send TS");
    append(b, {0xDD, 0xD5, 0x00, 0x00});
    return b;
}

Bytes readData() {
    Bytes b = ktNet(kReadData);
    append(b, " Read Data");
    return b;
}

Bytes enableOn() {
    Bytes b = ktNet(kEnableOn);
    append(b, " Enable On");
    return b;
}

Bytes loadDataHeader() {
    Bytes b = ktNet(kLoadData);
    append(b, " Load Data");
    return b;
}

Bytes loadData(const Bytes& programBuffer) {
    Bytes b = loadDataHeader();
    append(b, kLoadDataText);
    // A released or short buffer still gives a whole datagram: the missing record bytes go as zeros.
    const std::size_t have = std::min(programBuffer.size(), kRecordBytes);
    // Example: a buffer 10 bytes shorter than kRecordBytes is copied whole and the next line adds
    // 10 zeros, while a longer buffer is cut at kRecordBytes.
    b.insert(b.end(), programBuffer.begin(), programBuffer.begin() + static_cast<std::ptrdiff_t>(have));
    b.resize(b.size() + (kRecordBytes - have), 0);
    return b;
}

Bytes enableOff() {
    Bytes b = ktNet(kEnableOff);
    append(b, "Enable Off");
    return b;
}

}  // namespace vm::requests
