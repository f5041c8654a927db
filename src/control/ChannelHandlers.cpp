// The drop-down and choice handlers of the LNB, channel-frequency and FEC boxes of the eight channel panels.
#include "control/ChannelOps.h"

#include "control/CommentTexts.h"

namespace vm {

namespace {

// The chosen item of a box, or none when the event came without a choice.
std::optional<int> chosenItem(const Component& box) {
    const int i = box.itemIndex();
    if (i < 0) return std::nullopt;
    return i;
}

}  // namespace

void ChannelPanels::lnbListOpened(int ch, Family family) {
    ChannelPanel& panel = window_.panel(family, ch);
    fillLnbList(ch, memoryIndex(ch, family), *panel.lnbBox);
}

void ChannelPanels::lnbChosen(int ch, Family family) {
    const std::optional<int> i = chosenItem(*window_.panel(family, ch).lnbBox);
    if (!i) return;
    selectedRecord(ch, family).LnbSelector = *i;
    updateIfFrequency(ch);
}

void ChannelPanels::frequencyListOpened(int ch, Family family) {
    fillFrequencyList(ch, *window_.panel(family, ch).freqBox);
}

void ChannelPanels::frequencyChosen(int ch, Family family) {
    ChannelPanel& panel = window_.panel(family, ch);
    const std::optional<int> i = chosenItem(*panel.freqBox);
    if (!i || *i >= kMemories) return;
    setMemoryIndex(ch, family, *i);
    panel.symbolBox->setColour(colours::kField);
    panel.memo->setLines({channel::kSelectedMemory + std::to_string(*i)});
    loadChannelMemory(ch, family);
}

void ChannelPanels::fecChosen(int ch, Family family) {
    Component* fec = window_.panel(family, ch).fecBox;
    if (!fec) return;
    const std::optional<int> i = chosenItem(*fec);
    if (!i) return;
    selectedRecord(ch, family).FecSelector = *i;
}

namespace {

// Which handler answers which event of which box; a panel without the box (S2 has no FEC box) gets no binding.
struct Binding {
    Component* ChannelPanel::*box;
    Event event;
    void (ChannelPanels::*handler)(int, Family);
};

constexpr Binding kBindings[] = {
    {&ChannelPanel::lnbBox, Event::DropDown, &ChannelPanels::lnbListOpened},
    {&ChannelPanel::lnbBox, Event::Select, &ChannelPanels::lnbChosen},
    {&ChannelPanel::freqBox, Event::DropDown, &ChannelPanels::frequencyListOpened},
    {&ChannelPanel::freqBox, Event::Select, &ChannelPanels::frequencyChosen},
    {&ChannelPanel::fecBox, Event::Select, &ChannelPanels::fecChosen},
};

}  // namespace

void ChannelPanels::wire(ComponentModel& model) {
    for (Family family : {Family::Qpsk, Family::S2}) {
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& panel = window_.panel(family, ch);
            for (const Binding& b : kBindings) {
                const Component* box = panel.*b.box;
                if (!box) continue;
                model.on(box->name(), b.event, [this, ch, family, h = b.handler] { (this->*h)(ch, family); });
            }
        }
    }
    wireTypedFields(model);
}

}  // namespace vm
