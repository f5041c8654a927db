// The record a channel panel has selected, and the IF range check on the panel on screen.
#include "control/ChannelOps.h"

#include "control/App.h"

namespace vm {

int memoryIndex(App& app, int ch, Family family) { return app.selection(family, ch).memoryIndex; }

void setMemoryIndex(App& app, int ch, Family family, int index) {
    app.selection(family, ch).memoryIndex = index;
    app.window.panel(family, ch).freqBox->setTag(index);
}

Family familyOnScreen(App& app, int ch) { return familyOf(app, ch); }

int memoryIndexOnScreen(App& app, int ch) { return memoryIndex(app, ch, familyOnScreen(app, ch)); }

ChannelMemory& selectedRecord(App& app, int ch, Family family) {
    return app.channels.at(ch, memoryIndex(app, ch, family));
}

ChannelMemory& selectedRecordOnScreen(App& app, int ch) { return app.channels.at(ch, memoryIndexOnScreen(app, ch)); }

void updateIfFrequency(App& app, int ch) {
    ChannelPanel& panel = panelOnScreen(app, ch);
    ChannelMemory& record = app.channels.at(ch, memoryIndexOnScreen(app, ch));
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
