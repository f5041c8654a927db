// The DVB-S/S2 demodulator's status page: block n of the status reply into S2 channel panel n.
#include "pages/PageParts.h"
#include "pages/StatusPages.h"
#include "status/NumberFormat.h"
#include "status/S2Reading.h"
#include "status/StatusTables.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

using status::S2Reading;
using status::S2Standard;

// Input levels below this, for example -75 dBm, show "No signal!" instead of the number.
constexpr int kNoSignalBelow = -70;  // dBm

// Indexed by channel - 1, so the channel must be 1 to 4.
constexpr const char* kVersionLabels[] = {
    "S2 Demodulator - 1:          V ", "S2 Demodulator - 2:          V ", "S2 Demodulator - 3:          V ",
    "S2 Demodulator - 4:          V "};

// Turns an enum or an integer into int for the table lookups.
int code(auto value) { return static_cast<int>(value); }

// DVB-S and DSS share the code-rate text, the VCR label and the bit error rate line.
bool dvbsLike(S2Standard standard) { return standard == S2Standard::DvbS || standard == S2Standard::Dss; }

// The code-rate or modcod text.
std::string modcodText(const S2Reading& r) {
    if (dvbsLike(r.standard)) {
        // A code rate the reading could not decode shows the unknown text. Otherwise
        // dvbsCodeRateCode indexes kDvbsCodeRates.
        const bool known = r.dvbsCodeRate.has_value();
        return std::string(known ? status::kDvbsCodeRates[static_cast<std::size_t>(r.dvbsCodeRateCode)]
                                 : status::kUnknown);
    }
    if (r.standard == S2Standard::DvbS2) {
        // Modcod 0, negative values and values at or past the table's size all show entry 0 of
        // kS2Modcods.
        const bool known = r.modcod > 0 && r.modcod < static_cast<int>(status::kS2Modcods.size());
        return std::string(status::kS2Modcods[known ? static_cast<std::size_t>(r.modcod) : 0]);
    }
    return std::string(status::kUnknown);
}

std::string errorRateLine(const S2Reading& r, const LocaleFormats& locale) {
    if (r.locked && dvbsLike(r.standard)) {
        // An error rate of zero, counted in units of 1E-7, shows as below 1E-7 rather than as 0.
        if (r.errorRateE7 == 0) return " Bit Error Rate:\t< 1E-7";
        return " Bit Error Rate:\t" + numfmt::scientific(r.bitErrorRate, locale);
    }
    // The block carries no packet error count, so the DVB-S2 packet error rate is always below what can be shown.
    if (r.locked && r.standard == S2Standard::DvbS2) return " Packet Error Rate:\t< 1E-7";
    // When unlocked, or locked on any other standard, the line is the label alone.
    return " Bit Error Rate:";
}

// A modulation or code rate with no known rate shows the line with an empty value, as a rate of zero would.
std::string bitRateLine(const S2Reading& r, const LocaleFormats& locale) {
    const std::string label = " TS Bitrate (bit/s):";
    // Only DVB-S2 and DVB-S can get a rate. Every other standard, DSS included, gets the label
    // followed by a tab and an empty value.
    if (r.standard != S2Standard::DvbS2 && r.standard != S2Standard::DvbS) return label + "\t";
    // When unlocked, the label has no tab after it.
    if (!r.locked) return label;
    const std::optional<double> rate = status::transportBitRate(r);
    return label + "\t" + (rate ? numfmt::grouped(*rate, locale) : std::string());
}

void addPilotLines(const S2Reading& r, std::vector<std::string>& lines) {
    // When unlocked, only the pilot label is shown. When locked on a standard other than DVB-S2,
    // neither line is added, so the memo is one line shorter.
    if (!r.locked) {
        lines.emplace_back(" Pilot Symbols:");
        return;
    }
    if (r.standard != S2Standard::DvbS2) return;
    lines.emplace_back(r.pilots ? " Pilot Symbols:\tPresent" : " Pilot Symbols:\tNot present");
    lines.emplace_back(r.shortFrame ? " Fecframe:\tShort" : " Fecframe:\tNormal");
}

std::string versionText(const S2Reading& r) {
    return std::to_string(r.firmwareMajor) + "." + std::to_string(r.firmwareMinor);
}

}  // namespace

void showS2Page(const status::S2Reading& r, const PageTarget& target) {
    const int n = target.channel;
    ChannelPanel& p = target.panel;
    p.memo->clearLines();

    if (r.standby) {
        pages::showPower(p, false);
        pages::setMemoText(*p.memo, {"", "S2 QUAD Demodulator - " + std::to_string(n), pages::kSwitchedOffLine});
        return;
    }
    pages::showPower(p, true);
    const LocaleFormats& locale = target.locale;

    (r.continuousClock ? p.clockContinuous : p.clockPunct)->setChecked(true);
    (r.continuousClock ? p.clockPunct : p.clockContinuous)->setChecked(false);
    p.tei->setChecked(r.tei);
    p.autoSearch->setChecked(r.autoSearch);
    pages::showFrequencies(p, {r.lnbMHz, r.ifMHz, r.symbolRateKsps, r.ifSpectrumInverted});

    // The memo opens with the lock state, followed by one blank line.
    const std::string lockedText = r.locked ? " is locked!" : " is not locked!";
    p.indicator1->setColour(r.locked ? pages::colours::kGood : pages::colours::kBad);
    std::vector<std::string> lines;
    lines.reserve(20);
    lines.push_back(" Demodulator - " + std::to_string(n) + lockedText);
    lines.emplace_back();

    const int modulation = code(r.modulation);
    // Each of these lines shows only its label while unlocked. Once locked, it takes the table's
    // text, with a fallback for codes the table lacks.
    lines.emplace_back(!r.locked ? " Detected standard:"
                                 : status::lookup(status::kStandardLines, code(r.standard), status::kUnknownStandard));
    lines.emplace_back(!r.locked ? std::string_view(" Modulation mode:")
                                 : status::lookup(status::kModulations, modulation, status::kUnknownModulation));

    // The gauge is set to the dBm level plus 5. For example, -30 dBm sets it to -25.
    p.gauge->setProgress(r.inputLevelDbm + 5);
    // For example, -71 dBm shows "No signal!" while -70 dBm shows the number.
    lines.push_back(r.inputLevelDbm < kNoSignalBelow ? " Input level (dBm): \tNo signal!"
                                                     : " Input level (dBm): \t" + std::to_string(r.inputLevelDbm));
    lines.push_back(r.locked ? " C/N (dB):\t" + numfmt::oneDecimal(r.carrierToNoiseDb, locale) : " C/N (dB):");
    lines.push_back(errorRateLine(r, locale));
    lines.emplace_back(!r.locked               ? " RF spectrum:"
                       : !r.rfSpectrumInverted ? " RF spectrum:\tNormal"
                                               : " RF spectrum:\tInverted");
    // The actual IF is shown whether or not the demodulator is locked.
    lines.push_back(" Actual sat IF (kHz):\t" + std::to_string(r.actualIfKHz));
    lines.push_back(r.locked ? " Actual SR (S/s):\t" + std::to_string(r.actualSymbolRateSps) : " Actual SR (S/s):");

    const std::string modcod = modcodText(r);
    // Only a locked demodulator shows the text. DVB-S and DSS label it VCR, and the other
    // standards label it Modcod.
    if (!r.locked) lines.emplace_back(" Modcod:");
    else if (dvbsLike(r.standard)) lines.push_back(" VCR: \t\t" + modcod);
    else lines.push_back(" Modcod: \t" + modcod);
    addPilotLines(r, lines);
    lines.emplace_back(!r.locked ? " Roll Off Factor:"
                                 : status::lookup(status::kRollOffLines, code(r.rollOff), status::kUnknownRollOff));

    pages::showName(p, r.nameLatin1);
    lines.push_back(bitRateLine(r, locale));
    lines.push_back(" Dem Hw Version:\tV" + std::to_string(r.hardwareMajor) + "." + std::to_string(r.hardwareMinor));
    // The About box line and the controller line both use the same firmware version text.
    target.versionLabel.setText(kVersionLabels[n - 1] + versionText(r));
    lines.push_back(" Controller Version:\tV" + versionText(r));
    lines.emplace_back(
        status::lookup(status::kErrorStatusLines, code(r.errorStatus), status::kErrorStatusOther));
    lines.emplace_back(" Date and time of last PGM: ");
    // The date sits on its own line, after a tab; it is empty for an invalid date.
    lines.push_back("\t" + pages::dateText(r.programmedOleDate, locale));
    pages::setMemoText(*p.memo, std::move(lines));
}

}  // namespace vm
