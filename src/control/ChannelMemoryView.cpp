// A panel's view of the stored records: the LNB and channel-frequency drop-down lists and loading a record.
#include "control/ChannelOps.h"

#include "control/CommentTexts.h"

namespace vm {

namespace {

// The toolkit shows nothing selected for an index outside the list; the text goes with it, so that a box never
// shows the previous record's choice beside this record's values.
void selectOrClear(Component& box, int index) {
    if (index >= 0 && index < static_cast<int>(box.items().size())) {
        box.setItemIndex(index);
    } else {
        box.setItemIndex(-1);
        box.setText("");
    }
}

}  // namespace

void ChannelPanels::fillLnbList(int ch, int record, Component& lnbBox) {
    lnbBox.setColour(colours::kField);
    lnbBox.clearItems();
    for (const channel::FixedLnb& lnb : channel::kFixedLnbs) lnbBox.addItem(lnb.item);
    // Only the listed item is limited; the record keeps its value and the arithmetic uses it.
    std::int32_t v = state_.channels.at(ch, record).UserLnbFrequency;
    if (v < 0) v = 0;
    if (v > 40000) v = 10000;
    lnbBox.addItem(channel::frequencyText(v));
}

void ChannelPanels::fillFrequencyList(int ch, Component& freqBox) {
    freqBox.setColour(colours::kField);
    freqBox.clearItems();
    for (int m = 0; m < kMemories; ++m) freqBox.addItem(channel::frequencyText(state_.channels.at(ch, m).InputFrequency));
}

void ChannelPanels::loadChannelMemory(int ch, Family family) {
    ChannelPanel& panel = window_.panel(family, ch);
    const int m = memoryIndex(ch, family);
    const ChannelMemory& record = state_.channels.at(ch, m);

    panel.nameEdit->setColour(colours::kField);
    panel.nameEdit->setText(record.ChannelName);
    fillLnbList(ch, m, *panel.lnbBox);
    selectOrClear(*panel.lnbBox, record.LnbSelector);
    panel.symbolBox->setText(channel::symbolRateText(record.SymbolRate));
    if (panel.fecBox) selectOrClear(*panel.fecBox, record.FecSelector);
    panel.freqBox->setText(channel::frequencyText(record.InputFrequency));
    updateIfFrequency(ch);
}

}  // namespace vm
