// The drop-down and choice handlers of the LNB, channel-frequency and FEC boxes of the eight channel panels.
#include "control/ChannelOps.h"
#include "control/PanelModes.h"

#include "control/App.h"
#include "control/Wiring.h"

namespace vm {

namespace {

// The chosen item of a box, or none when the event came without a choice.
std::optional<int> chosenItem(const Component& box) {
    const int i = box.itemIndex();
    if (i < 0) return std::nullopt;
    return i;
}

}  // namespace

void lnbListOpened(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    fillLnbList(app, ch, memoryIndex(app, ch, family), *panel.lnbBox);
}

void lnbChosen(App& app, int ch, Family family) {
    const std::optional<int> i = chosenItem(*app.window.panel(family, ch).lnbBox);
    if (!i) return;
    selectedRecord(app, ch, family).LnbSelector = *i;
    updateIfFrequency(app, ch);
}

void frequencyListOpened(App& app, int ch, Family family) {
    fillFrequencyList(app, ch, *app.window.panel(family, ch).freqBox);
}

void frequencyChosen(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    const std::optional<int> i = chosenItem(*panel.freqBox);
    if (!i || *i >= kMemories) return;
    setMemoryIndex(app, ch, family, *i);
    panel.symbolBox->setColour(colours::kField);
    panel.memo->setLines({channel::kSelectedMemory + std::to_string(*i)});
    loadChannelMemory(app, ch, family);
}

void fecChosen(App& app, int ch, Family family) {
    Component* fec = app.window.panel(family, ch).fecBox;
    if (!fec) return;
    const std::optional<int> i = chosenItem(*fec);
    if (!i) return;
    selectedRecord(app, ch, family).FecSelector = *i;
}

namespace {

// Which handler answers which event of which box; a panel without the box (S2 has no FEC box) gets no binding.
struct Binding {
    Component* ChannelPanel::*box;
    Event event;
    void (*handler)(App&, int, Family);
};

constexpr Binding kBindings[] = {
    {&ChannelPanel::lnbBox, Event::DropDown, lnbListOpened},
    {&ChannelPanel::lnbBox, Event::Select, lnbChosen},
    {&ChannelPanel::freqBox, Event::DropDown, frequencyListOpened},
    {&ChannelPanel::freqBox, Event::Select, frequencyChosen},
    {&ChannelPanel::fecBox, Event::Select, fecChosen},
};

}  // namespace

void wireChannelHandlers(App& app) {
    for (Family family : {Family::Qpsk, Family::S2}) {
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& panel = app.window.panel(family, ch);
            for (const Binding& b : kBindings) {
                const Component* box = panel.*b.box;
                if (!box) continue;
                app.model.on(box->name(), b.event, [&app, ch, family, h = b.handler] { h(app, ch, family); });
            }
        }
    }
    wirePanelModeHandlers(app);
}

}  // namespace vm
