#include "control/PanelModes.h"

#include "control/ChannelOps.h"
#include "control/InputFilters.h"
#include "control/Monitoring.h"
#include "control/App.h"

#include <string>

namespace vm {

namespace {

Component& repetitionButton(App& app) { return app.model["RadioButton1"]; }

void enterProgrammingMode(App& app, ChannelPanel& p) {
    repetitionButton(app).setEnabled(false);
    p.nameEdit->setText("");
    p.memo->setLines({panelmode::kLastSelectedMemory + std::to_string(memoryIndex(app, p.channel, p.family))});
    p.gauge->setProgress(panelmode::kProgrammingGauge);
    p.gauge->setBarColour(panelmode::kProgrammingGaugeBar);
    p.lnbBox->setStyle(BoxStyle::EditableList);
    p.freqBox->setStyle(BoxStyle::EditableList);
    if (p.fecBox) p.fecBox->setStyle(BoxStyle::PickList);
    p.symbolBox->setText(channel::symbolRateText(selectedRecord(app, p.channel, p.family).SymbolRate));
    for (Component* lamp : {p.indicator1, p.indicator2})
        if (lamp) lamp->setColour(colours::kLampOff);
    p.signalLabel->setLeft(panelmode::kProgrammingLabelLeft);
    p.signalLabel->setText(panelmode::kProgrammingCaption);
    loadChannelMemory(app, p.channel, p.family);
}

}  // namespace

void showPanelMode(App& app, ChannelPanel& panel) {
    if (panel.programming->down()) {
        enterProgrammingMode(app, panel);
    } else {
        // The same emptied fields a read from the device starts with; the stored records are left alone.
        resetPanelForReading(panel);
        app.statusDisplayEnabled = true;
    }
}

void updateModeControls(App& app) {
    // Hidden panels keep their mode across a view switch but do not count until they are shown again, the same
    // rule Button10 applies when it is clicked.
    bool allReadOnly = true;
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& p = app.window.panel(family, ch);
            if (p.panel->visible() && !p.readOnly->down()) allReadOnly = false;
        }
    repetitionButton(app).setEnabled(allReadOnly);
    app.model["Button10"].setText(allReadOnly ? panelmode::kReadCaption : panelmode::kLoadCaption);
}

void panelModeChanged(App& app, int ch, Family family) {
    stopRepeatedReading(app);
    app.statusDisplayEnabled = false;
    showPanelMode(app, app.window.panel(family, ch));
    updateModeControls(app);
}

void powerButtonsChanged(App& app, int ch, Family family) {
    const ChannelPanel& p = app.window.panel(family, ch);
    p.powerLamp->setColour(p.powerOn->down() ? panelmode::kPowerOnLamp : panelmode::kStandbyLamp);
}

void autoSearchChanged(App& app, int ch) {
    const ChannelPanel& p = app.window.s2(ch);
    p.symbolBox->setEnabled(!p.autoSearch->checked());
}

void wirePanelModeHandlers(App& app) {
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& p = app.window.panel(family, ch);
            for (const Component* button : {p.readOnly, p.programming})
                app.model.on(button->name(), Event::Click, [&app, ch, family] { panelModeChanged(app, ch, family); });
            for (const Component* button : {p.standby, p.powerOn})
                app.model.on(button->name(), Event::Click, [&app, ch, family] { powerButtonsChanged(app, ch, family); });
            if (p.autoSearch) app.model.on(p.autoSearch->name(), Event::Click, [&app, ch] { autoSearchChanged(app, ch); });
        }
    wireInputFilterHandlers(app);
}

}  // namespace vm
