#include "channel/ProgramRecord.h"

#include "channel/ChannelOps.h"
#include "platform/Latin1.h"
#include "ui/App.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vm {
namespace record {

std::uint16_t fieldValue(std::int64_t value) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
}

std::uint32_t qpskSymbolRateValue(std::uint16_t ksps) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(ksps) << 20) / 88000);
}

}  // namespace record

namespace {

using namespace record;

constexpr std::array<std::uint8_t, 17> kQpskConfiguration = {0x2A, 0x7D, 0x05, 0x40, 0x00, 0x60, 0x00, 0x00, 0x00,
                                                             0xF1, 0x81, 0x23, 0x19, 0x3F, 0x84, 0xF7, 0x98};
constexpr std::array<std::uint8_t, 5> kQpskLoopBytes = {0x1E, 0x13, 0x0E, 0x07, 0x04};
// FEC mask bits by FecSelector 0..4 (1/2, 2/3, 3/4, 5/6, 7/8); anything else searches all rates.
constexpr std::array<std::uint8_t, 5> kFecMasks = {0x01, 0x02, 0x04, 0x08, 0x10};
constexpr std::uint8_t kFecMaskAuto = 0x1F;
constexpr int kFecAuto = 5;


// The record of a channel inside ProgramBuffer. A released or short buffer is made whole again first, so a
// build never writes past its end.
std::uint8_t* recordOf(App& app, int ch) {
    if (app.ProgramBuffer.size() < kRecords * kRecordBytes) app.ProgramBuffer.resize(App::kBufferSize, 0);
    return app.ProgramBuffer.data() + static_cast<std::size_t>(ch - 1) * kRecordBytes;
}

void put16(std::uint8_t* r, std::size_t at, std::int64_t value) {
    const std::uint16_t v = fieldValue(value);
    r[at] = static_cast<std::uint8_t>(v >> 8);
    r[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// The local time now as an OLE date, binary64 in little-endian byte order.
void putTimeStamp(App& app, std::uint8_t* r, std::size_t at) {
    const double date = toOleDate(app.platform.clock.now());
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    for (std::size_t i = 0; i < sizeof bits; ++i) r[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The device takes one byte a character: the name goes as Latin-1, its first 50 characters padded with blanks.
void putName(std::uint8_t* r, std::size_t at, const std::string& name) {
    const std::string bytes = utf8ToLatin1(name);
    const std::size_t n = std::min(bytes.size(), kNameBytes);
    std::memcpy(r + at, bytes.data(), n);
    std::memset(r + at + n, ' ', kNameBytes - n);
}

std::int64_t lnbFrequencyOf(const ChannelMemory& m) { return channel::lnbFrequency(m).value_or(0); }

bool fecFixed(int selector) { return selector >= 0 && selector < static_cast<int>(kFecMasks.size()); }

std::uint8_t qpskRateBand(std::uint16_t ksps) {
    if (ksps <= 5000) return 0x89;
    if (ksps <= 10000) return 0x8F;
    return 0x95;
}

}  // namespace

void EncodeQpskRecord(App& app, int ch, int recordNumber) {
    const ChannelMemory& m = app.Channels.at(ch, recordNumber);
    const ChannelPanel& p = app.window.panel(Family::Qpsk, ch);
    std::uint8_t* r = recordOf(app, ch);
    const std::uint16_t ksps = fieldValue(m.SymbolRate);
    const std::uint32_t v = qpskSymbolRateValue(ksps);
    const bool tei = p.tei->checked();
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
    r[kFecMask] = fecFixed(fec) ? kFecMasks[static_cast<std::size_t>(fec)] : kFecMaskAuto;
    r[kRegister50] = 0x19;
    r[kTeiRegister] = tei ? 0xFC : 0xF4;
    r[kRegister52] = 0x13;
    put16(r, kIf, m.IfFrequency);
    put16(r, kSymbolRate, ksps);
    put16(r, kLnb, lnbFrequencyOf(m));
    r[kAfc] = p.afc->checked() ? 1 : 0;
    r[kInverted] = static_cast<std::uint8_t>(m.IfNegative & 1);
    r[kFecSetting] = static_cast<std::uint8_t>(fec);
    putName(r, kName, m.ChannelName);
    r[kTei] = tei ? 1 : 0;
    putTimeStamp(app, r, kDate);
}

void EncodeS2Record(App& app, int ch, int recordNumber) {
    const ChannelMemory& m = app.Channels.at(ch, recordNumber);
    const ChannelPanel& p = app.window.panel(Family::S2, ch);
    std::uint8_t* r = recordOf(app, ch);

    using namespace record::s2;
    r[kReserved] = 0;
    put16(r, kInput, m.InputFrequency);
    put16(r, kLnb, lnbFrequencyOf(m));
    put16(r, kIf, m.IfFrequency);
    put16(r, kSymbolRate, m.SymbolRate);
    r[kTei] = p.tei->checked() ? 1 : 0;
    r[kAutoSearch] = p.autoSearch->checked() ? 0 : 1;
    putTimeStamp(app, r, kDate);
    putName(r, kName, m.ChannelName);
    r[kInverted] = static_cast<std::uint8_t>(m.IfNegative & 1);
}

void BuildProgramRecords(App& app) {
    for (int ch = 1; ch <= static_cast<int>(kRecords); ++ch) {
        const int kind = demodKindOf(app, ch);
        if (kind != 1 && kind != 2) continue;
        const bool isQpsk = kind == 1;
        ChannelPanel& p = app.window.panel(isQpsk ? Family::Qpsk : Family::S2, ch);
        std::uint8_t* r = recordOf(app, ch);
        std::fill(r, r + kRecordBytes, 0);

        std::uint8_t mode = p.programming->down() ? kModeProgramming : kModeReadOnly;
        if (p.store->tag() > 0) mode = static_cast<std::uint8_t>(mode + kModeStoreAdds);
        p.store->setTag(0);
        const bool standby = !p.powerOn->down();
        r[kMode] = mode;
        if (isQpsk) {
            r[kHead] = qpsk::kHeadValue;
            r[kPower] = static_cast<std::uint8_t>(standby ? (qpsk::kPowerOn | kStandbyBit) : qpsk::kPowerOn);
            EncodeQpskRecord(app, ch, p.freqBox->tag());
        } else {
            r[kHead] = p.clockContinuous->checked() ? s2::kClockContinuous : s2::kClockPunctured;
            r[kPower] = static_cast<std::uint8_t>(standby ? (s2::kPowerOn | kStandbyBit) : s2::kPowerOn);
            EncodeS2Record(app, ch, p.freqBox->tag());
        }
    }
}

}  // namespace vm
