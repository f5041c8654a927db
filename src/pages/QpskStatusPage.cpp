// The QPSK (DVB-S) demodulator's status page: block n of the status reply into QPSK channel panel n.
#include "pages/PageParts.h"
#include "pages/StatusPages.h"
#include "status/NumberFormat.h"
#include "status/QpskReading.h"
#include "status/StatusTables.h"

#include <string>
#include <vector>

namespace vm {
namespace {

// Indexed by channel - 1, so the channel must be 1 to 4.
constexpr const char* kVersionLabels[] = {"QPSK Demodulator - 1:     V ", "QPSK Demodulator - 2:     V ",
                                          "QPSK Demodulator - 3:     V ", "QPSK Demodulator - 4:     V "};

// The FEC text.
std::string fecText(const status::QpskReading& r) {
    // Settings below the automatic value index kQpskManualFec directly. The automatic value itself
    // means the shown rate comes from the search.
    if (r.fecSetting < status::kQpskAutoFecSetting)
        return std::string(status::kQpskManualFec[static_cast<std::size_t>(r.fecSetting)]);
    if (r.fecSetting > status::kQpskAutoFecSetting) return std::string(status::kQpskFecSettingError);
    // While the automatic search runs, its result bits mean nothing yet.
    if (!r.fecSearchEnded) return std::string(status::kQpskSearchMode);
    if (r.autoFecFailed) return std::string(status::kQpskAutoError);
    // A found rate code that kQpskAutoFec does not list falls back to the automatic-error text.
    return std::string(status::lookup(status::kQpskAutoFec, r.foundRateCode, status::kQpskAutoError));
}

std::string berLine(const std::string& label, unsigned count, double ratio, bool synced, const LocaleFormats& locale) {
    // Without sync the line is only the label, with no value.
    if (!synced) return label;
    // A zero count shows a fixed zero instead of a formatted ratio.
    if (count == 0) return label + "\t0.0  E-7";
    return label + "\t" + numfmt::scientific(ratio, locale);
}

}  // namespace

void showQpskPage(const status::QpskReading& r, const PageTarget& target) {
    const int n = target.channel;
    ChannelPanel& p = target.panel;
    // The memo is cleared at the start, so a standby page never keeps the previous reading's
    // lines.
    p.memo->clearLines();

    // In standby only the power pair and the switched-off memo change; the other fields keep what
    // they showed before.
    if (r.standby) {
        pages::showPower(p, false);
        pages::setMemoText(*p.memo, {"", " QPSK Demodulator - " + std::to_string(n), pages::kSwitchedOffLine});
        return;
    }
    pages::showPower(p, true);
    const LocaleFormats& locale = target.locale;

    // For example, LNB 9750 and IF 1200, not inverted, give a channel frequency of 10950 MHz;
    // inverted, they give 8550 MHz.
    const pages::Frequencies f{r.lnbMHz, r.ifMHz, r.symbolRateKsps, r.spectrumInverted};
    p.ifLabel->setText("Satellite IF Frequency:  " + std::to_string(f.intermediate) + " MHz");
    p.afc->setChecked(r.afc);
    pages::showFrequencies(p, f);

    p.fecBox->setText(fecText(r));
    // The first lamp shows carrier lock and the second shows sync.
    p.indicator1->setColour(r.carrierLocked ? pages::colours::kGood : pages::colours::kBad);
    p.indicator2->setColour(r.synced ? pages::colours::kGood : pages::colours::kBad);

    target.versionLabel
        .setText(kVersionLabels[n - 1] + std::to_string(r.firmwareMajor) + "." + std::to_string(r.firmwareMinor));
    pages::showName(p, r.nameLatin1);
    p.tei->setChecked(r.tei);

    // The gauge takes the raw level on its 0 to 255 scale.
    p.gauge->setProgress(r.inputLevel0To255);
    std::vector<std::string> lines;
    lines.reserve(7);
    lines.push_back(" Input level  \t" + std::to_string(r.inputLevel0To255) + "  (0-255)");
    lines.push_back(berLine(" Input BER ", r.inputBerCount, r.inputBer, r.synced, locale));
    lines.push_back(berLine(" BER before RS. ", r.berBeforeRsCount, r.berBeforeRs, r.synced, locale));
    // The uncorrected-packet count is shown only while the channel is synced.
    lines.push_back(r.synced ? " Uncorr. packets\t" + std::to_string(r.uncorrectedPackets) : " Uncorr. packets");
    lines.push_back(" SNR \t\t" + numfmt::oneDecimal(r.snrDb, locale) + " dB");
    lines.push_back(r.spectrumInverted ? " Sat. IF Spectrum\tInverse" : " Sat. IF Spectrum\tNormal");
    // The date part is empty when the programming date is no valid date.
    lines.push_back(" Date of PGM: " + pages::dateText(r.programmedOleDate, locale));
    pages::setMemoText(*p.memo, std::move(lines));
}

}  // namespace vm
