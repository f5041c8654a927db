// The QPSK (DVB-S) demodulator's status page: block n of the status reply into QPSK channel panel n.
#include "status/NumberFormat.h"
#include "status/PageParts.h"
#include "status/StatusPages.h"
#include "status/QpskReading.h"
#include "status/StatusTables.h"

#include <string>
#include <vector>

namespace vm {
namespace {

// Indexed by n - 1, so only channels 1 to 4 have a label.
constexpr const char* kVersionLabels[] = {"QPSK Demodulator - 1:     V ", "QPSK Demodulator - 2:     V ",
                                          "QPSK Demodulator - 3:     V ", "QPSK Demodulator - 4:     V "};

// The FEC text; FecSelector of record 0 follows a valid setting and is kept otherwise.
std::string fecText(const status::QpskReading& r, ChannelMemory& record0) {
    // fecSetting comes from one unsigned byte, so it is never negative here, and 0..4 index the
    // manual texts.
    if (r.fecSetting < status::kQpskAutoFecSetting) {
        record0.FecSelector = r.fecSetting;
        return std::string(status::kQpskManualFec[static_cast<std::size_t>(r.fecSetting)]);
    }
    // Settings above 5 leave record0.FecSelector unchanged, so the next programming keeps the
    // earlier choice.
    if (r.fecSetting > status::kQpskAutoFecSetting) return std::string(status::kQpskFecSettingError);
    record0.FecSelector = status::kQpskAutoFecSetting;
    // While the automatic search runs, its result bits mean nothing yet.
    if (!r.fecSearchEnded) return std::string(status::kQpskSearchMode);
    if (r.autoFecFailed) return std::string(status::kQpskAutoError);
    // A found code with no entry in the table falls back to the automatic-error text.
    return std::string(status::lookup(status::kQpskAutoFec, r.foundRateCode, status::kQpskAutoError));
}

// Without frame sync the label stands alone with no value. A zero count gets a fixed text instead
// of the scientific form of 0. Example: count 42 gives 42 / 2^21 ≈ 2.0e-5, shown as 2.0  E-5 with
// the locale's decimal separator.
std::string berLine(const std::string& label, unsigned count, double ratio, bool synced, const LocaleFormats& locale) {
    if (!synced) return label;
    if (count == 0) return label + "\t0.0  E-7";
    return label + "\t" + numfmt::scientific(ratio, locale);
}

}  // namespace

// The memo is cleared first, so each call rebuilds it from this reading alone.
void showQpskPage(const status::QpskReading& r, const PageTarget& target) {
    const int n = target.channel;
    ChannelPanel& p = target.panel;
    p.memo->clearLines();

    // In standby only the power buttons and three memo lines change; the frequency boxes, FEC text
    // and record 0 keep what an earlier reading put there.
    if (r.standby) {
        status::showPower(p, false);
        status::setMemoText(*p.memo, {"", " QPSK Demodulator - " + std::to_string(n), status::kSwitchedOffLine});
        return;
    }
    status::showPower(p, true);
    ChannelMemory& record0 = target.record0;
    const LocaleFormats& locale = target.locale;

    const status::Frequencies f{r.lnbMHz, r.ifMHz, r.symbolRateKsps, r.spectrumInverted};
    p.ifLabel->setText("Satellite IF Frequency:  " + std::to_string(f.intermediate) + " MHz");
    p.afc->setChecked(r.afc);
    // Writes the frequencies, LNB choice and inversion into record 0 as well as into the boxes.
    status::showFrequencies(p, record0, f);

    p.fecBox->setText(fecText(r, record0));
    p.indicator1->setColour(r.carrierLocked ? status::colours::kGood : status::colours::kBad);
    p.indicator2->setColour(r.synced ? status::colours::kGood : status::colours::kBad);

    target.versionLabel
        .setText(kVersionLabels[n - 1] + std::to_string(r.firmwareMajor) + "." + std::to_string(r.firmwareMinor));
    status::showName(p, record0, r.nameLatin1);
    p.tei->setChecked(r.tei);

    p.gauge->setProgress(r.inputLevel0To255);
    std::vector<std::string> lines;
    lines.reserve(7);
    lines.push_back(" Input level  \t" + std::to_string(r.inputLevel0To255) + "  (0-255)");
    lines.push_back(berLine(" Input BER ", r.inputBerCount, r.inputBer, r.synced, locale));
    lines.push_back(berLine(" BER before RS. ", r.berBeforeRsCount, r.berBeforeRs, r.synced, locale));
    lines.push_back(r.synced ? " Uncorr. packets\t" + std::to_string(r.uncorrectedPackets) : " Uncorr. packets");
    // The SNR line is shown whether or not the frame is synced.
    lines.push_back(" SNR \t\t" + numfmt::oneDecimal(r.snrDb, locale) + " dB");
    lines.push_back(r.spectrumInverted ? " Sat. IF Spectrum\tInverse" : " Sat. IF Spectrum\tNormal");
    lines.push_back(" Date of PGM: " + status::dateText(r.programmedOleDate, locale));
    status::setMemoText(*p.memo, std::move(lines));
}

}  // namespace vm
