/*
 * Models one rack device answering KT-Net datagrams. classify maps a datagram to a RequestKind,
 * either from two fixed text prefixes or from the magic and two code bytes. handle then changes
 * the device state for that kind and builds the reply: usually an identification reply echoing the
 * request's codes, or the status reply with one block per board. Board settings live in boards and
 * are copied to storedBoards only by a storing Load Data record; restart copies them back along
 * with the stored selector. Programming records apply only while Enable On is in effect.
 */
#include "sim/SimDevice.h"

#include "link/Frames.h"
#include "platform/Clock.h"
#include "platform/NameTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vm::sim {
namespace {

using frames::kMagic;
// A datagram starting with this prefix is taken as a reset before any KT-Net check; one starting
// with the next is taken as DoNotSendTs.
constexpr std::string_view kDdToIpReset = "DDToIP_Dravelonix_Res";
constexpr std::string_view kDdToIpControl = "DDToIP_Dravelonix_Con";

// Names for all eleven kinds, used both ways by requestName and requestFromName.
constexpr NameTable<RequestKind, 11> kKindNames{{{
    {RequestKind::Query, "query"},           {RequestKind::Reset, "reset"},
    {RequestKind::SetOutputStep1, "set-output-1"}, {RequestKind::SetOutputStep2, "set-output-2"},
    {RequestKind::StoreSelector, "store-selector"}, {RequestKind::DoNotSendTs, "ts-off"},
    {RequestKind::ReadData, "read-data"},    {RequestKind::EnableOn, "enable-on"},
    {RequestKind::LoadData, "load-data"},    {RequestKind::EnableOff, "enable-off"},
    {RequestKind::Unknown, "unknown"},
}}};

// The code bytes of each KT-Net request.
struct Codes {
    frames::RequestCode code;
    RequestKind kind;
};
// Every kind but Unknown has one code pair; classify returns the first entry whose two bytes
// match.
constexpr Codes kCodes[] = {
    {frames::request::kQuery, RequestKind::Query},
    {frames::request::kReset, RequestKind::Reset},
    {frames::request::kSetOutputStep1, RequestKind::SetOutputStep1},
    {frames::request::kSetOutputStep2, RequestKind::SetOutputStep2},
    {frames::request::kStoreOutputSelector, RequestKind::StoreSelector},
    {frames::request::kDoNotSendTs, RequestKind::DoNotSendTs},
    {frames::request::kReadData, RequestKind::ReadData},
    {frames::request::kEnableOn, RequestKind::EnableOn},
    {frames::request::kLoadData, RequestKind::LoadData},
    {frames::request::kEnableOff, RequestKind::EnableOff},
};

bool startsWith(const Bytes& data, std::string_view prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

// Big-endian: 3460 is written as 0x0D then 0x84.
void put16(Bytes& b, std::size_t at, int value) {
    b[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

std::array<std::uint8_t, 8> oleBytes(const LocalDateTime& t) {
    const double v = toOleDate(t);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::array<std::uint8_t, 8> out{};
    // The bytes go out least significant first, which is the little-endian binary64 layout that
    // programmedAt holds.
    for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return out;
}

// Each slot starts out different, so that a reader can tell the four apart.
Slot initialSlot(SlotFamily family, int index) {
    Slot s;
    s.family = family;
    s.setName("Sim channel " + std::to_string(index + 1));
    // Each slot's programming time is one minute after the previous slot's.
    s.programmedAt = oleBytes({2026, 3, 14, 9, 30 + index, 0, 0, ""});
    // Slot 0 gets a 1347 MHz IF and, with the default 10600 MHz LNB, an 11947 MHz input; each
    // following slot is 100 MHz higher.
    s.ifMHz = static_cast<std::uint16_t>(1347 + 100 * index);
    s.symbolRateKs = index % 2 == 0 ? 27500 : 22000;
    s.inputMHz = static_cast<std::uint16_t>(s.lnbMHz + s.ifMHz);
    s.qpskLevel = 40 - 6 * index;
    s.levelDbm = -38 - 4 * index;
    s.modcod = index % 2 == 0 ? 7 : 13;
    if (family == SlotFamily::S2) s.firmwareMajor = 3, s.firmwareMinor = 2;
    return s;
}

}  // namespace

const char* requestName(RequestKind kind) { return kKindNames.nameOf(kind, "unknown"); }

bool requestFromName(const std::string& name, RequestKind* kind) {
    const std::optional<RequestKind> k = kKindNames.valueOf(name);
    // "unknown" names a kind but is refused here, so it cannot be chosen on the command line.
    if (!k || *k == RequestKind::Unknown) return false;
    *kind = *k;
    return true;
}

RequestKind classify(const Bytes& d) {
    if (startsWith(d, kDdToIpReset)) return RequestKind::Reset;
    if (startsWith(d, kDdToIpControl)) return RequestKind::DoNotSendTs;
    // A KT-Net request needs the magic and both code bytes; a shorter datagram is Unknown.
    if (!startsWith(d, kMagic) || d.size() <= frames::kCode2Offset) return RequestKind::Unknown;
    for (const Codes& c : kCodes)
        if (d[frames::kCode1Offset] == c.code.code1 && d[frames::kCode2Offset] == c.code.code2) return c.kind;
    return RequestKind::Unknown;
}

void Slot::setName(const std::string& text) {
    name.fill(' ');
    // Longer text is cut at kNameBytes, and shorter text leaves the rest blank.
    std::copy_n(text.begin(), std::min(text.size(), kNameBytes), name.begin());
}

std::string Slot::nameText() const {
    std::string s(name.begin(), name.end());
    // For an all-blank name, npos + 1 wraps to 0, so the result is empty.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

SimDevice::SimDevice(std::array<SlotFamily, 4> families, DeviceIdentity id) : identity(id) {
    for (int i = 0; i < 4; ++i) boards[static_cast<std::size_t>(i)] = initialSlot(families[static_cast<std::size_t>(i)], i);
    // A restart before any storing record brings back these initial boards.
    storedBoards = boards;
}

Bytes SimDevice::identificationReply(std::uint8_t code1, std::uint8_t code2) const {
    // The reply is kAckBytes long and zero except for the fields written below.
    Bytes b(kAckBytes, 0);
    std::copy(kMagic.begin(), kMagic.end(), b.begin());
    using namespace frames::identity;
    b[frames::kCode1Offset] = code1;
    b[frames::kCode2Offset] = code2;
    b[kOutputSelector] = outputSelector;
    const std::string_view ack = "ACK";
    // The ACK text starts at byte 10.
    std::copy(ack.begin(), ack.end(), b.begin() + 10);
    put16(b, kTypeCode, identity.typeCode);
    put16(b, kSerialNumber, identity.serial);
    b[kVersionMajor] = static_cast<std::uint8_t>(identity.versionMajor);
    b[kVersionMinor] = static_cast<std::uint8_t>(identity.versionMinor);
    return b;
}

Bytes SimDevice::statusReply() const {
    Bytes b = identificationReply(frames::request::kReadData.code1, frames::request::kReadData.code2);
    // The identification header with Read Data codes is kept and the buffer grows to the status
    // length. Each board's block, built by its family's formatter, goes to blockOffset for
    // channels 1..4.
    b.resize(kStatusReplyBytes, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        const Bytes block = boards[i].family == SlotFamily::Qpsk ? qpskStatusBlock(boards[i]) : s2StatusBlock(boards[i]);
        std::copy(block.begin(), block.end(), b.begin() + static_cast<std::ptrdiff_t>(frames::blockOffset(static_cast<int>(i) + 1)));
    }
    return b;
}

void SimDevice::restart() {
    boards = storedBoards;
    outputSelector = storedSelector;
    programmingEnabled = false;
    transportStreamOn = true;
}

void SimDevice::loadRecords(const Bytes& request) {
    // A Load Data sent without Enable On, or of any length other than kLoadDataBytes, applies
    // nothing and is only counted; handle still acknowledges it.
    if (!programmingEnabled || request.size() != kLoadDataBytes) {
        ++loadsRefused;
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        bool store = false;
        // Record i sits i × kBlockBytes past the records offset. A record that does not program
        // this slot is skipped and not counted.
        if (!applyProgrammingRecord(boards[i], request.data() + frames::request::kLoadDataRecordsOffset + i * kBlockBytes, &store)) continue;
        ++recordsApplied;
        // Only a storing record reaches storedBoards, so only its settings survive a restart.
        if (store) storedBoards[i] = boards[i];
    }
}

SimDevice::Answer SimDevice::handle(const Bytes& request) {
    Answer a;
    a.kind = classify(request);
    // Codes are read only when the datagram reaches the second code byte; otherwise 0 is echoed.
    const bool hasCodes = request.size() > frames::kCode2Offset;
    const std::uint8_t code1 = hasCodes ? request[frames::kCode1Offset] : 0;
    const std::uint8_t code2 = hasCodes ? request[frames::kCode2Offset] : 0;
    switch (a.kind) {
    case RequestKind::Unknown:
        // An empty reply means nothing is sent.
        return a;
    case RequestKind::Reset:
        restart();
        // A reset sends no reply.
        a.reset = true;
        return a;
    case RequestKind::SetOutputStep1:
    case RequestKind::SetOutputStep2:
        // Only the low nibble is kept. A request too short to carry the selector leaves it
        // unchanged but is still acknowledged.
        if (request.size() > frames::request::kSelectorOffset)
            outputSelector = request[frames::request::kSelectorOffset] & 0x0F;
        break;
    case RequestKind::StoreSelector:
        storedSelector = outputSelector;
        break;
    case RequestKind::DoNotSendTs:
        transportStreamOn = false;
        // Both request forms are acknowledged with the KT-Net identification reply.
        a.reply = identificationReply(frames::request::kDoNotSendTs.code1, frames::request::kDoNotSendTs.code2);
        return a;
    case RequestKind::ReadData:
        a.reply = statusReply();
        return a;
    case RequestKind::EnableOn:
        programmingEnabled = true;
        break;
    case RequestKind::LoadData:
        loadRecords(request);
        break;
    case RequestKind::EnableOff:
        programmingEnabled = false;
        break;
    case RequestKind::Query:
        break;
    }
    // The remaining kinds echo the request's own code bytes.
    a.reply = identificationReply(code1, code2);
    return a;
}

}  // namespace vm::sim
