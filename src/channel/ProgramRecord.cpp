/*
 * Builds a demodulator's programming record in a caller's buffer from a stored parameter set and
 * its panel's switches. encodeRecordHead writes bytes 0 to 2, and encodeQpskFields or
 * encodeS2Fields writes the family part from offset 3 on. Because the two write disjoint bytes,
 * they can be called in either order. Bytes neither one writes keep whatever the buffer held, so a
 * caller that needs zeros there must clear the buffer first. Every 16-bit number passes through
 * fieldValue, and every name goes through putName.
 */
#include "channel/ProgramRecord.h"

#include "channel/Frequencies.h"
#include "platform/Latin1.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vm::record {

// A value is clamped, not wrapped: -5 gives 0 and 70000 gives 65535.
std::uint16_t fieldValue(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
}

// The shift is done in 64 bits because 65535 << 20 overflows 32 bits. For 27500 kS/s: 27500 x
// 1048576 / 88000 = 327680 (0x50000). Any 16-bit rate gives less than 2^20, so the result fits the
// 20-bit register.
std::uint32_t qpskSymbolRateValue(std::uint16_t ksps) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(ksps) << 20) / 88000);
}

namespace {

// Copied unchanged into the record at qpsk::kConfiguration.
constexpr std::array<std::uint8_t, 17> kQpskConfiguration = {0x2A, 0x7D, 0x05, 0x40, 0x00, 0x60, 0x00, 0x00, 0x00,
                                                             0xF1, 0x81, 0x23, 0x19, 0x3F, 0x84, 0xF7, 0x98};
constexpr std::array<std::uint8_t, 5> kQpskLoopBytes = {0x1E, 0x13, 0x0E, 0x07, 0x04};
// FEC mask bits by FecSelector 0..4 (1/2, 2/3, 3/4, 5/6, 7/8); anything else searches all rates.
constexpr std::array<std::uint8_t, 5> kFecMasks = {0x01, 0x02, 0x04, 0x08, 0x10};
// All five bits of kFecMasks set.
constexpr std::uint8_t kFecMaskAuto = 0x1F;
// The FecSetting value for automatic, one past the last fixed rate.
constexpr int kFecAuto = 5;


// Big-endian, high byte first: 1400 (0x578) is written as 0x05, 0x78.
void put16(std::uint8_t* r, std::size_t at, std::int64_t value) {
    const std::uint16_t v = fieldValue(value);
    r[at] = static_cast<std::uint8_t>(v >> 8);
    r[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// An OLE date, binary64 in little-endian byte order.
void putTimeStamp(double date, std::uint8_t* r, std::size_t at) {
    // The bits are copied out of the double and then written low byte first, so the order is the
    // same on any host.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    for (std::size_t i = 0; i < sizeof bits; ++i) r[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The device takes one byte a character: the name goes as Latin-1, its first 50 characters padded with blanks.
void putName(std::uint8_t* r, std::size_t at, const std::string& name) {
    // The truncation counts bytes after conversion. A longer name keeps its first 50 bytes, and a
    // shorter one is padded with blanks up to 50.
    const std::string bytes = utf8ToLatin1(name);
    const std::size_t n = std::min(bytes.size(), kNameBytes);
    std::memcpy(r + at, bytes.data(), n);
    std::memset(r + at + n, ' ', kNameBytes - n);
}

// A record with an unknown selector sends LNB 0.
std::int64_t lnbFrequencyOf(const ChannelMemory& m) { return channel::lnbFrequency(m).value_or(0); }

bool fecFixed(int selector) { return selector >= 0 && selector < static_cast<int>(kFecMasks.size()); }

// For example, 27500 kS/s is above 10000 and gives 0x95, and exactly 5000 still gives 0x89.
std::uint8_t qpskRateBand(std::uint16_t ksps) {
    if (ksps <= 5000) return 0x89;
    if (ksps <= 10000) return 0x8F;
    return 0x95;
}

}  // namespace

void encodeQpskFields(std::uint8_t* r, const ChannelMemory& m, const QpskSwitches& switches, double oleDate) {
    // Clamped once, so the rate band, the rate register and the rate field all use the same value.
    const std::uint16_t ksps = fieldValue(m.SymbolRate);
    const std::uint32_t v = qpskSymbolRateValue(ksps);
    const bool tei = switches.tei;
    // A selector beyond the list is sent as "Auto" in both FEC fields, so the two never disagree.
    const int fec = m.FecSelector >= 0 && m.FecSelector <= kFecAuto ? m.FecSelector : kFecAuto;

    using namespace record::qpsk;
    std::copy(kQpskConfiguration.begin(), kQpskConfiguration.end(), r + kConfiguration);
    r[kRateBand] = qpskRateBand(ksps);
    r[kRegister21] = 0x14;
    r[kRegister27] = 0x05;
    r[kSymbolRateRegister] = static_cast<std::uint8_t>((v >> 12) & 0xFF);
    r[kSymbolRateRegister + 1] = static_cast<std::uint8_t>((v >> 4) & 0xFF);
    r[kSymbolRateRegister + 2] = static_cast<std::uint8_t>((v & 0x0F) << 4);
    std::copy(kQpskLoopBytes.begin(), kQpskLoopBytes.end(), r + kLoopBytes);
    // A fixed rate sets one mask bit, and Auto (5) sets all five. FecSelector 7 becomes 5, which
    // gives mask 0x1F and setting 5.
    r[kFecMask] = fecFixed(fec) ? kFecMasks[static_cast<std::size_t>(fec)] : kFecMaskAuto;
    r[kRegister50] = 0x19;
    r[kTeiRegister] = tei ? 0xFC : 0xF4;
    r[kRegister52] = 0x13;
    // The stored IfFrequency is sent as it is; it is not recomputed from InputFrequency and the
    // LNB here.
    put16(r, kIf, m.IfFrequency);
    put16(r, kSymbolRate, ksps);
    put16(r, kLnb, lnbFrequencyOf(m));
    r[kAfc] = switches.afc ? 1 : 0;
    // Only the lowest bit of IfNegative is kept.
    r[kInverted] = static_cast<std::uint8_t>(m.IfNegative & 1);
    r[kFecSetting] = static_cast<std::uint8_t>(fec);
    putName(r, kName, m.ChannelName);
    r[kTei] = tei ? 1 : 0;
    putTimeStamp(oleDate, r, kDate);
}

void encodeS2Fields(std::uint8_t* r, const ChannelMemory& m, const S2Switches& switches, double oleDate) {

    using namespace record::s2;
    r[kReserved] = 0;
    put16(r, kInput, m.InputFrequency);
    put16(r, kLnb, lnbFrequencyOf(m));
    put16(r, kIf, m.IfFrequency);
    put16(r, kSymbolRate, m.SymbolRate);
    r[kTei] = switches.tei ? 1 : 0;
    // Inverted on the wire: 0 means automatic search on.
    r[kAutoSearch] = switches.autoSearch ? 0 : 1;
    putTimeStamp(oleDate, r, kDate);
    putName(r, kName, m.ChannelName);
    r[kInverted] = static_cast<std::uint8_t>(m.IfNegative & 1);
}

void encodeRecordHead(std::uint8_t* r, const RecordHead& head) {
    // Read-only is 4 and programming is 5; storing adds 2, which gives 6 or 7. readRecord reads
    // these four values back.
    std::uint8_t mode = head.programming ? kModeProgramming : kModeReadOnly;
    if (head.store) mode = static_cast<std::uint8_t>(mode + kModeStoreAdds);
    r[kMode] = mode;
    if (head.qpsk) {
        r[kHead] = qpsk::kHeadValue;
        r[kPower] = static_cast<std::uint8_t>(head.standby ? (qpsk::kPowerOn | kStandbyBit) : qpsk::kPowerOn);
    } else {
        // S2 carries its clock mode in byte 1. The values 3 and 4 never equal the QPSK head 0x15,
        // which is what readRecord uses to tell the families apart.
        r[kHead] = head.continuousClock ? s2::kClockContinuous : s2::kClockPunctured;
        r[kPower] = static_cast<std::uint8_t>(head.standby ? (s2::kPowerOn | kStandbyBit) : s2::kPowerOn);
    }
}

}  // namespace vm::record
