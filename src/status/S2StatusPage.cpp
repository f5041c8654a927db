// The DVB-S/S2 demodulator's status page: block n of the status reply into S2 channel panel n.
#include "status/NumberFormat.h"
#include "status/PageParts.h"
#include "status/StatusPages.h"
#include "status/StatusTables.h"
#include "ui/App.h"

#include <string>
#include <vector>

namespace vm {
namespace {

using status::StatusBlock;

// Offsets inside an S2 block.
enum : std::size_t {
    // Byte offsets of the fields this page reads. A multi-byte field starts at the given offset;
    // for example, kLnb reads bytes 6 and 7 through u16.
    kHardware = 0, kClockMode = 1, kPower = 2, kLnb = 6, kIf = 8, kSymbolRate = 10, kTei = 12, kAutoSearch = 13,
    kDate = 17, kBitsPerFrame = 28, kMultiplier = 30, kErrorRate = 32, kModulation = 46, kRfInverted = 47,
    kCarrierToNoise = 48, kLocked = 50, kActualIf = 51, kActualSr = 54, kCodeRate = 58, kModcod = 59, kPilots = 60,
    kFrame = 61, kRollOff = 62, kLevel = 63, kVersionMajor = 66, kVersionMinor = 67, kStandard = 68,
    kErrorStatus = 69, kName = 195, kIfInverted = 245,
};
// Any other clock mode is shown as punctured.
constexpr int kContinuousClock = 4;
// Any auto-search byte other than this value shows the box checked.
constexpr int kAutoSearchOff = 1;
// Exactly -70 dBm still shows the number, while -71 shows No signal!.
constexpr int kNoSignalBelow = -70;  // dBm
// The error-rate field holds the ratio times 10^7, so 25 reads as 2.5e-6.
constexpr double kErrorRateUnit = 10000000.0;

constexpr const char* kVersionLabels[] = {
    "S2 Demodulator - 1:          V ", "S2 Demodulator - 2:          V ", "S2 Demodulator - 3:          V ",
    "S2 Demodulator - 4:          V "};

// DSS shares the DVB-S code-rate table and text.
bool dvbsLike(int standard) { return standard == status::kDvbS || standard == status::kDss; }

// The code-rate or modcod text; FecSelector of record 0 follows it unless the standard has neither.
std::string modcodText(const StatusBlock& b, ChannelMemory& record0) {
    // Each branch sets record0.FecSelector even when the caller later leaves the text out. A
    // standard that is neither DVB-S-like nor DVB-S2 leaves the selector as it was.
    const int standard = b.u8(kStandard);
    if (dvbsLike(standard)) {
        const int code = b.u8(kCodeRate);
        // The code is one unsigned byte, so only the upper bound needs checking; an unknown code
        // selects kDvbsUnknownRateSelector.
        const bool known = code < static_cast<int>(status::kDvbsCodeRates.size());
        record0.FecSelector = known ? code : status::kDvbsUnknownRateSelector;
        return std::string(known ? status::kDvbsCodeRates[static_cast<std::size_t>(code)].text : status::kUnknown);
    }
    if (standard == status::kDvbS2) {
        const int code = b.u8(kModcod);
        // Modcod 0 also counts as unknown, and both unknown cases fall back to selector 0 and
        // table entry 0.
        const bool known = code > 0 && code < static_cast<int>(status::kS2Modcods.size());
        record0.FecSelector = known ? code : 0;
        return std::string(status::kS2Modcods[known ? static_cast<std::size_t>(code) : 0]);
    }
    return std::string(status::kUnknown);
}

// A bit error rate needs both lock and a DVB-S or DSS standard; otherwise the label gets no value.
// Zero reads as below 1E-7, and 25 shows as 2.5  E-6.
std::string errorRateLine(const StatusBlock& b, bool locked, const LocaleFormats& locale) {
    const int standard = b.u8(kStandard);
    if (locked && dvbsLike(standard)) {
        const std::int32_t e = b.s32(kErrorRate);
        if (e == 0) return " Bit Error Rate:\t< 1E-7";
        return " Bit Error Rate:\t" + numfmt::scientific(e / kErrorRateUnit, locale);
    }
    // The block carries no packet error count, so the DVB-S2 packet error rate is always below what can be shown.
    if (locked && standard == status::kDvbS2) return " Packet Error Rate:\t< 1E-7";
    return " Bit Error Rate:";
}

// Transport stream bit rate from the actual symbol rate. A modulation or code rate with no known rate shows the
// line with an empty value, as a rate of zero would.
std::string bitRateLine(const StatusBlock& b, bool locked, const LocaleFormats& locale) {
    const std::string label = " TS Bitrate (bit/s):";
    const int standard = b.u8(kStandard);
    // Standards other than DVB-S and DVB-S2, DSS included, get the label with a tab even when
    // unlocked. Unlocked DVB-S and DVB-S2 get the bare label.
    if (standard != status::kDvbS2 && standard != status::kDvbS) return label + "\t";
    if (!locked) return label;
    const std::int32_t symbolsPerSecond = b.s32(kActualSr);
    double rate = 0.0;
    if (standard == status::kDvbS2) {
        const int modulation = b.u8(kModulation);
        // An unknown modulation leaves rate at 0, which grouped turns into an empty value.
        if (modulation < static_cast<int>(status::kModulations.size())) {
            const int frame = status::kModulations[static_cast<std::size_t>(modulation)].frameSymbols;
            // Bit 2 of the multiplier byte makes the factor 17.
            const int multiplier = b.bit(kMultiplier, 2) ? 17 : 1;
            rate = static_cast<double>(symbolsPerSecond) / frame * multiplier * b.u16(kBitsPerFrame);
        }
    } else {
        const int code = b.u8(kCodeRate);
        // A code outside the table returns early with the same empty value.
        if (code >= static_cast<int>(status::kDvbsCodeRates.size())) return label + "\t";
        const status::CodeRate& r = status::kDvbsCodeRates[static_cast<std::size_t>(code)];
        // The device's formula multiplies in 32 bits; its wrap-around is kept, without signed overflow.
        const std::uint32_t product =
            static_cast<std::uint32_t>(symbolsPerSecond) * 2u * static_cast<std::uint32_t>(r.numerator);
        rate = static_cast<double>(static_cast<std::int32_t>(product)) / r.denominator;
    }
    return label + "\t" + numfmt::grouped(rate, locale);
}

// Unlocked adds one bare pilot line. Locked with any standard other than DVB-S2 adds none. Locked
// DVB-S2 adds a pilot line and a frame line, and only a pilots byte of exactly 1 counts as
// present.
void addPilotLines(const StatusBlock& b, bool locked, std::vector<std::string>& lines) {
    if (!locked) {
        lines.emplace_back(" Pilot Symbols:");
        return;
    }
    if (b.u8(kStandard) != status::kDvbS2) return;
    lines.emplace_back(b.u8(kPilots) == 1 ? " Pilot Symbols:\tPresent" : " Pilot Symbols:\tNot present");
    lines.emplace_back(b.u8(kFrame) == 0 ? " Fecframe:\tNormal" : " Fecframe:\tShort");
}

std::string versionText(const StatusBlock& b) {
    return std::to_string(b.u8(kVersionMajor)) + "." + std::to_string(b.u8(kVersionMinor));
}

}  // namespace

void ShowS2Status(App& app, int n) {
    // Returns before touching the panel when status display is off or n is outside 1..4, which
    // also keeps kVersionLabels[n - 1] in range.
    if (!app.StatusDisplayEnabled || n < 1 || n > 4) return;
    const StatusBlock b = status::takeBlock(app, n);
    ChannelPanel& p = app.window.s2(n);
    // The memo is cleared before the standby check, so a switched-off demodulator shows only its
    // three lines.
    p.memo->clearLines();

    // Bit 7 of the power byte marks standby.
    if (b.bit(kPower, 7)) {
        status::showPower(p, false);
        status::setMemoText(app, *p.memo, {"", "S2 QUAD Demodulator - " + std::to_string(n), status::kSwitchedOffLine});
        return;
    }
    status::showPower(p, true);
    ChannelMemory& record0 = app.Channels.at(n, 0);
    const LocaleFormats locale = app.platform.locale.formats();

    const bool continuous = b.u8(kClockMode) == kContinuousClock;
    (continuous ? p.clockContinuous : p.clockPunct)->setChecked(true);
    (continuous ? p.clockPunct : p.clockContinuous)->setChecked(false);
    p.tei->setChecked(b.u8(kTei) != 0);
    p.autoSearch->setChecked(b.u8(kAutoSearch) != kAutoSearchOff);
    // Record 0 takes its inversion from the IF byte, not the RF one.
    status::showFrequencies(p, record0, {static_cast<int>(b.u16(kLnb)), static_cast<int>(b.u16(kIf)),
                                         static_cast<int>(b.u16(kSymbolRate)), b.u8(kIfInverted) != 0});

    // While unlocked, most lines below keep only their label.
    const bool locked = b.u8(kLocked) != 0;
    const std::string lockedText = locked ? " is locked!" : " is not locked!";
    p.indicator1->setColour(locked ? status::colours::kGood : status::colours::kBad);
    std::vector<std::string> lines;
    lines.reserve(20);
    lines.push_back(" Demodulator - " + std::to_string(n) + lockedText);
    lines.emplace_back();

    const int standard = b.u8(kStandard);
    const int modulation = b.u8(kModulation);
    // lookup returns the fallback text for a standard code outside the table.
    lines.emplace_back(!locked ? " Detected standard:"
                               : status::lookup(status::kStandardLines, standard, status::kUnknownStandard));
    lines.emplace_back(!locked ? std::string_view(" Modulation mode:")
                               : modulation < static_cast<int>(status::kModulations.size())
                                     ? status::kModulations[static_cast<std::size_t>(modulation)].line
                                     : status::kUnknownModulation);

    const int level = b.s8(kLevel);
    p.gauge->setProgress(level + 5);
    lines.push_back(level < kNoSignalBelow ? " Input level (dBm): \tNo signal!"
                                           : " Input level (dBm): \t" + std::to_string(level));
    // C/N is sent in tenths of a dB, so 123 shows as 12.3.
    lines.push_back(locked ? " C/N (dB):\t" + numfmt::oneDecimal(b.s16(kCarrierToNoise) / 10.0, locale)
                           : " C/N (dB):");
    lines.push_back(errorRateLine(b, locked, locale));
    lines.emplace_back(!locked                   ? " RF spectrum:"
                       : b.u8(kRfInverted) == 0 ? " RF spectrum:\tNormal"
                                                 : " RF spectrum:\tInverted");
    // The actual IF is printed whether or not the demodulator is locked.
    lines.push_back(" Actual sat IF (kHz):\t" + std::to_string(b.u24(kActualIf)));
    lines.push_back(locked ? " Actual SR (S/s):\t" + std::to_string(b.s32(kActualSr)) : " Actual SR (S/s):");

    // Called before the lock test, so record0.FecSelector follows the block even when unlocked;
    // the text is used only when locked.
    const std::string modcod = modcodText(b, record0);
    if (!locked) lines.emplace_back(" Modcod:");
    else if (dvbsLike(standard)) lines.push_back(" VCR: \t\t" + modcod);
    else lines.push_back(" Modcod: \t" + modcod);
    addPilotLines(b, locked, lines);
    lines.emplace_back(!locked ? " Roll Off Factor:"
                               : status::lookup(status::kRollOffLines, b.u8(kRollOff), status::kUnknownRollOff));

    status::showName(p, record0, b, kName);
    lines.push_back(bitRateLine(b, locked, locale));
    const int hardware = b.u8(kHardware);
    // The high nibble is the major version and the low nibble the minor, so byte 0x23 shows V2.3.
    lines.push_back(" Dem Hw Version:\tV" + std::to_string(hardware >> 4) + "." + std::to_string(hardware & 15));
    app.window.about("Label" + std::to_string(n)).setText(kVersionLabels[n - 1] + versionText(b));
    lines.push_back(" Controller Version:\tV" + versionText(b));
    // Error status codes outside the table show the fallback line.
    lines.emplace_back(status::lookup(status::kErrorStatusLines, b.u8(kErrorStatus), status::kErrorStatusOther));
    lines.emplace_back(" Date and time of last PGM: ");
    // dateText gives an empty string when the stored date cannot be converted, which leaves just
    // the tab.
    lines.push_back("\t" + status::dateText(b.f64le(kDate), locale));
    status::setMemoText(app, *p.memo, std::move(lines));
}

}  // namespace vm
