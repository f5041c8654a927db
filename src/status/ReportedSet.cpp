#include "status/ReportedSet.h"

#include "channel/Frequencies.h"
#include "platform/Latin1.h"
#include "status/StatusTables.h"

namespace vm::status {
namespace {

void reportFrequencies(ChannelMemory& m, int lnb, int intermediate, int symbolRate, bool inverted) {
    m.IfFrequency = intermediate;
    m.SymbolRate = symbolRate;
    m.UserLnbFrequency = lnb;
    m.LnbSelector = channel::lnbSelectorFor(lnb);
    // The programming record sends only the lowest bit of IfNegative: keep it 0 or 1 so that a device reporting
    // any non-zero inversion byte is reprogrammed as inverted.
    m.IfNegative = inverted ? 1 : 0;
    m.InputFrequency = inverted ? lnb - intermediate : lnb + intermediate;
}

}  // namespace

void reportInto(ChannelMemory& m, const QpskReading& r) {
    if (r.standby) return;
    reportFrequencies(m, r.lnbMHz, r.ifMHz, r.symbolRateKsps, r.spectrumInverted);
    if (r.fecSetting <= kQpskAutoFecSetting) m.FecSelector = r.fecSetting;
    m.ChannelName = latin1ToUtf8(r.nameLatin1);
}

void reportInto(ChannelMemory& m, const S2Reading& r) {
    if (r.standby) return;
    reportFrequencies(m, r.lnbMHz, r.ifMHz, r.symbolRateKsps, r.ifSpectrumInverted);
    if (r.standard == S2Standard::DvbS || r.standard == S2Standard::Dss) {
        m.FecSelector = r.dvbsCodeRate ? r.dvbsCodeRateCode : kDvbsUnknownRateSelector;
    } else if (r.standard == S2Standard::DvbS2) {
        const bool known = r.modcod > 0 && r.modcod < static_cast<int>(kS2Modcods.size());
        m.FecSelector = known ? r.modcod : 0;
    }
    m.ChannelName = latin1ToUtf8(r.nameLatin1);
}

}  // namespace vm::status
