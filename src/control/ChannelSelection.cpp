// The record a channel panel has selected, and the IF range check on the panel on screen.
#include "control/ChannelOps.h"

#include "control/CommentTexts.h"

namespace vm {

void ChannelPanels::setMemoryIndex(int ch, Family family, int index) {
    state_.selection(family, ch).memoryIndex = index;
    window_.panel(family, ch).freqBox->setTag(index);
}

void ChannelPanels::updateIfFrequency(int ch) {
    ChannelPanel& panel = panelOnScreen(ch);
    ChannelMemory& record = state_.channels.at(ch, memoryIndexOnScreen(ch));
    const channel::IfResult r = channel::computeIf(record);
    record.IfNegative = r.negative ? 1 : 0;
    record.IfFrequency = r.frequency;

    const bool inRange = channel::ifInRange(r.frequency);
    const int colour = inRange ? colours::kField : channel::kIfWarningColour;
    panel.lnbBox->setColour(colour);
    panel.freqBox->setColour(colour);
    window_.commentLine().setText(inRange ? texts::kComment : channel::kIfWarning);

    // Only the QPSK panels have an IF label; on S2 the IF is checked but not shown.
    if (panel.ifLabel) panel.ifLabel->setText(channel::ifLabelText(r.frequency));
}

}  // namespace vm
