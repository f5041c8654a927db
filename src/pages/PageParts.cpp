/*
 * Helpers that the QPSK and S2 status pages both call to fill a channel panel: the power buttons
 * and lamp, the frequency fields, the device name, the programming date and the memo lines.
 */
#include "pages/PageParts.h"

#include "window/MainWindow.h"
#include "platform/Latin1.h"


namespace vm::pages {
namespace {

// Adds four leading blanks. For example, 1950 gives "    1950 MHz".
std::string mhzText(int mhz) { return "    " + std::to_string(mhz) + " MHz"; }

}  // namespace

void showPower(ChannelPanel& panel, bool poweredOn) {
    // Press the new button first: the down button of an exclusive pair cannot be raised by itself.
    Component& down = poweredOn ? *panel.powerOn : *panel.standby;
    Component& up = poweredOn ? *panel.standby : *panel.powerOn;
    down.setDown(true);
    up.setDown(false);
    panel.powerLamp->setColour(poweredOn ? colours::kPowered : colours::kStandby);
}

void showFrequencies(ChannelPanel& panel, const Frequencies& f) {
    panel.symbolBox->setText("    " + std::to_string(f.symbolRate) + "  kS/s");
    panel.lnbBox->setText(mhzText(f.lnb));
    // The LNB box's colour shows whether the spectrum is inverted.
    panel.lnbBox->setColour(f.inverted ? colours::kInverted : colours::kField);
    panel.freqBox->setText(mhzText(f.channel()));
}

void showName(ChannelPanel& panel, const std::string& bytes) {
    // Only the bytes before the first zero are shown. When there is no zero, find returns npos and
    // substr keeps the whole string.
    panel.nameEdit->setText(latin1ToUtf8(bytes.substr(0, bytes.find('\0'))));
}

std::string dateText(double oleDate, const LocaleFormats& locale) {
    const auto t = fromOleDate(oleDate);
    // A value that fromOleDate rejects gives an empty text rather than a partial date.
    if (!t) return "";
    return formatDatePattern(locale.shortDate, *t) + " " + formatDatePattern(locale.longTime, *t);
}

void setMemoText(Component& memo, std::vector<std::string> lines) { memo.setLines(std::move(lines)); }

}  // namespace vm::pages
