#include "status/PageParts.h"

#include "channel/Frequencies.h"
#include "model/MainWindow.h"
#include "platform/Latin1.h"


namespace vm::status {
namespace {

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

int lnbSelectorFor(int mhz) {
    for (std::size_t i = 0; i < channel::kFixedLnbs.size(); ++i)
        if (channel::kFixedLnbs[i].frequency == mhz) return static_cast<int>(i);
    return channel::kUserLnbSelector;
}

void showFrequencies(ChannelPanel& panel, ChannelMemory& record0, const Frequencies& f) {
    record0.IfFrequency = f.intermediate;
    record0.SymbolRate = f.symbolRate;
    panel.symbolBox->setText("    " + std::to_string(f.symbolRate) + "  kS/s");
    record0.UserLnbFrequency = f.lnb;
    record0.LnbSelector = lnbSelectorFor(f.lnb);
    panel.lnbBox->setText(mhzText(f.lnb));
    // The programming record sends only the lowest bit of IfNegative: keep it 0 or 1 so that a device reporting
    // any non-zero inversion byte is reprogrammed as inverted.
    record0.IfNegative = f.inverted ? 1 : 0;
    panel.lnbBox->setColour(f.inverted ? colours::kInverted : colours::kField);
    record0.InputFrequency = f.channel();
    panel.freqBox->setText(mhzText(f.channel()));
}

void showName(ChannelPanel& panel, ChannelMemory& record0, const std::string& bytes) {
    panel.nameEdit->setText(latin1ToUtf8(bytes.substr(0, bytes.find('\0'))));
    record0.ChannelName = latin1ToUtf8(bytes);
}

std::string dateText(double oleDate, const LocaleFormats& locale) {
    const auto t = fromOleDate(oleDate);
    if (!t) return "";
    return formatDatePattern(locale.shortDate, *t) + " " + formatDatePattern(locale.longTime, *t);
}

void setMemoText(Component& memo, std::vector<std::string> lines) { memo.setLines(std::move(lines)); }

}  // namespace vm::status
