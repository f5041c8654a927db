// The record a channel panel has selected, and the IF range check on the panel on screen.
#include "ui/ChannelOps.h"

#include "ui/App.h"

namespace vm {

int memoryIndex(App& app, int ch, Family family) { return app.window.panel(family, ch).freqBox->tag(); }

int memoryIndexOnScreen(App& app, int ch) { return panelOnScreen(app, ch).freqBox->tag(); }

ChannelMemory& selectedRecord(App& app, int ch, Family family) {
    return app.channels.at(ch, memoryIndex(app, ch, family));
}

ChannelMemory& selectedRecordOnScreen(App& app, int ch) { return app.channels.at(ch, memoryIndexOnScreen(app, ch)); }

void updateIfFrequency(App& app, int ch) {
    ChannelPanel& panel = panelOnScreen(app, ch);
    ChannelMemory& record = app.channels.at(ch, panel.freqBox->tag());
    const channel::IfResult r = channel::computeIf(record);
    record.IfNegative = r.negative ? 1 : 0;
    record.IfFrequency = r.frequency;

    const bool inRange = channel::ifInRange(r.frequency);
    const int colour = inRange ? colours::kField : channel::kIfWarningColour;
    panel.lnbBox->setColour(colour);
    panel.freqBox->setColour(colour);
    app.setComment(inRange ? texts::kComment : channel::kIfWarning);

    // Only the QPSK panels have an IF label; on S2 the IF is checked but not shown.
    if (panel.ifLabel) panel.ifLabel->setText(channel::ifLabelText(r.frequency));
}

}  // namespace vm
