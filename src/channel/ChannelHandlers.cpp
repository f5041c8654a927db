// The drop-down and choice handlers of the LNB, channel-frequency and FEC boxes of the eight channel panels.
#include "channel/ChannelOps.h"
#include "channel/PanelModes.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

namespace {

// The chosen item of a box, or none when the event came without a choice.
std::optional<int> chosenItem(const Component& box) {
    const int i = box.itemIndex();
    if (i < 0) return std::nullopt;
    return i;
}

}  // namespace

void LNB_lenyilo_lista(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    FillLnbList(app, ch, panel.freqBox->tag(), *panel.lnbBox);
}

void LNB_OnClick(App& app, int ch, Family family) {
    const std::optional<int> i = chosenItem(*app.window.panel(family, ch).lnbBox);
    if (!i) return;
    selectedRecord(app, ch, family).LnbSelector = *i;
    UpdateIfFrequency(app, ch);
}

void InFrequ_lenyilo_lista(App& app, int ch, Family family) {
    FillFrequencyList(app, ch, *app.window.panel(family, ch).freqBox);
}

void Freki_Click(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    const std::optional<int> i = chosenItem(*panel.freqBox);
    if (!i || *i >= kMemories) return;
    panel.freqBox->setTag(*i);
    panel.symbolBox->setColour(colours::kField);
    panel.memo->setLines({channel::kSelectedMemory + std::to_string(*i)});
    LoadChannelMemory(app, ch, family);
}

void FEC_Click(App& app, int ch, Family family) {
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
    {&ChannelPanel::lnbBox, Event::DropDown, LNB_lenyilo_lista},
    {&ChannelPanel::lnbBox, Event::Select, LNB_OnClick},
    {&ChannelPanel::freqBox, Event::DropDown, InFrequ_lenyilo_lista},
    {&ChannelPanel::freqBox, Event::Select, Freki_Click},
    {&ChannelPanel::fecBox, Event::Select, FEC_Click},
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
