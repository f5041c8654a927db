/*
 * Decodes a programming record back into a RecordReading through Reader, which reads zero past the
 * end of the span. Byte 1 chooses the family, and the fields are then taken from that family's
 * offsets. For QPSK the channel frequency is derived from the LNB and the IF.
 */
#include "channel/RecordReading.h"

#include "channel/RecordLayout.h"
#include "platform/Latin1.h"

#include <array>
#include <cstring>

namespace vm::record {
namespace {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> r) : r_(r) {}
    // Any offset beyond the span reads as 0, so a short or empty span yields zeros rather than an
    // out-of-range read.
    std::uint8_t u8(std::size_t at) const { return at < r_.size() ? r_[at] : 0; }
    int u16(std::size_t at) const { return (u8(at) << 8) | u8(at + 1); }
    double date(std::size_t at) const {
        std::uint64_t bits = 0;
        // Low byte first, which reverses putTimeStamp.
        for (std::size_t i = 0; i < kDateBytes; ++i) bits |= static_cast<std::uint64_t>(u8(at + i)) << (8 * i);
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string name(std::size_t at) const {
        std::string bytes;
        for (std::size_t i = 0; i < kNameBytes; ++i) bytes += static_cast<char>(u8(at + i));
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        return latin1ToUtf8(bytes);
    }

private:
    std::span<const std::uint8_t> r_;
};

}  // namespace

RecordReading readRecord(std::span<const std::uint8_t> bytes) {
    const Reader r(bytes);
    RecordReading x;
    const std::uint8_t mode = r.u8(kMode);
    // Bit 0 is set in 5 and 7 (programming) and clear in 4 and 6.
    x.programming = (mode & 1) != 0;
    // Only 6 and 7 count as stored; any other mode byte gives false.
    x.store = mode == kModeReadOnly + kModeStoreAdds || mode == kModeProgramming + kModeStoreAdds;
    x.standby = (r.u8(kPower) & kStandbyBit) != 0;
    // Any head byte other than 0x15 is read as S2.
    x.qpsk = r.u8(kHead) == qpsk::kHeadValue;
    if (x.qpsk) {
        x.name = r.name(qpsk::kName);
        x.lnbMHz = r.u16(qpsk::kLnb);
        x.ifMHz = r.u16(qpsk::kIf);
        x.ifBelowLnb = (r.u8(qpsk::kInverted) & 1) != 0;
        // With LNB 9750 and IF 1400 this gives 11150, or 8350 when the IF is below the LNB. The
        // result can be negative when the IF exceeds the LNB.
        x.channelMHz = x.ifBelowLnb ? x.lnbMHz - x.ifMHz : x.lnbMHz + x.ifMHz;
        x.symbolRateKsps = r.u16(qpsk::kSymbolRate);
        x.tei = r.u8(qpsk::kTei) == 1;
        x.fecSetting = r.u8(qpsk::kFecSetting);
        x.afc = r.u8(qpsk::kAfc) == 1;
        x.oleDate = r.date(qpsk::kDate);
    } else {
        x.name = r.name(s2::kName);
        x.lnbMHz = r.u16(s2::kLnb);
        x.ifMHz = r.u16(s2::kIf);
        x.ifBelowLnb = (r.u8(s2::kInverted) & 1) != 0;
        x.channelMHz = r.u16(s2::kInput);
        x.symbolRateKsps = r.u16(s2::kSymbolRate);
        x.tei = r.u8(s2::kTei) == 1;
        // 0 means on, matching the encoder.
        x.autoSearch = r.u8(s2::kAutoSearch) == 0;
        x.continuousClock = r.u8(kHead) == s2::kClockContinuous;
        x.oleDate = r.date(s2::kDate);
    }
    return x;
}

std::string fecSettingName(int setting) {
    static constexpr std::array<const char*, 6> kNames{"1/2", "2/3", "3/4", "5/6", "7/8", "auto"};
    // Any setting outside 0..5 gives an empty text.
    return setting >= 0 && setting < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(setting)] : "";
}

}  // namespace vm::record
