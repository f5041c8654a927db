/*
 * Switches a channel panel between programming and read-only display and keeps the window-wide
 * reading controls in step. A click on either mode button stops repeated reading, turns off status
 * drawing, redraws the panel for its new mode and then works out whether reading is still allowed.
 * Programming mode fills the panel from the record of the channel's selected memory; read-only
 * mode empties the panel and turns status drawing back on. The power buttons only recolour a lamp,
 * and the S2 auto-search switch enables or disables typing the symbol rate.
 */
#include "control/PanelModes.h"


#include <string>

namespace vm {

void PanelModes::enterProgrammingMode(ChannelPanel& p) {
    // Repetition cannot be chosen while a panel is being programmed; updateModeControls works it
    // out again afterwards.
    window_.reading().repetition->setEnabled(false);
    p.nameEdit->setText("");
    // Example: a memory index of 3 gives the memo line " Last Selected Memory: M3".
    p.memo->setLines({panelmode::kLastSelectedMemory + std::to_string(panels_.memoryIndex(p.channel, p.family))});
    p.gauge->setProgress(panelmode::kProgrammingGauge);
    p.gauge->setBarColour(panelmode::kProgrammingGaugeBar);
    p.lnbBox->setStyle(BoxStyle::EditableList);
    p.freqBox->setStyle(BoxStyle::EditableList);
    if (p.fecBox) p.fecBox->setStyle(BoxStyle::PickList);
    p.symbolBox->setText(channel::symbolRateText(panels_.selectedRecord(p.channel, p.family).SymbolRate));
    for (Component* lamp : {p.indicator1, p.indicator2})
        if (lamp) lamp->setColour(colours::kLampOff);
    p.signalLabel->setLeft(panelmode::kProgrammingLabelLeft);
    p.signalLabel->setText(panelmode::kProgrammingCaption);
    // Runs last, after the symbol rate box has already been filled from the same selected record.
    panels_.loadChannelMemory(p.channel, p.family);
}

void PanelModes::showPanelMode(ChannelPanel& panel) {
    if (panel.programming->down()) {
        enterProgrammingMode(panel);
    } else {
        // The same emptied fields a read from the device starts with; the stored records are left alone.
        resetPanelForReading(panel);
        reading_.statusDisplayEnabled = true;
    }
}

void PanelModes::updateModeControls() {
    // Hidden panels keep their mode across a view switch but do not count until they are shown again, the same
    // rule Button10 applies when it is clicked.
    bool allReadOnly = true;
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& p = window_.panel(family, ch);
            // One visible panel that is not read-only makes Button10 read "Load program to Device"
            // and disables repetition.
            if (p.panel->visible() && !p.readOnly->down()) allReadOnly = false;
        }
    window_.reading().repetition->setEnabled(allReadOnly);
    window_.reading().readOrLoad->setText(allReadOnly ? panelmode::kReadCaption : panelmode::kLoadCaption);
}

void PanelModes::panelModeChanged(int ch, Family family) {
    reading_.stopRepeatedReading();
    // Drawing stays off in programming mode, so a late status reply cannot overwrite fields being
    // edited; showPanelMode turns it on again for read-only.
    reading_.statusDisplayEnabled = false;
    showPanelMode(window_.panel(family, ch));
    updateModeControls();
}

void PanelModes::powerButtonsChanged(int ch, Family family) {
    const ChannelPanel& p = window_.panel(family, ch);
    // Purely local: the lamp colour follows the Power On button.
    p.powerLamp->setColour(p.powerOn->down() ? panelmode::kPowerOnLamp : panelmode::kStandbyLamp);
}

void PanelModes::autoSearchChanged(int ch) {
    const ChannelPanel& p = window_.s2(ch);
    p.symbolBox->setEnabled(!p.autoSearch->checked());
}

void PanelModes::wire(ComponentModel& model) {
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= kChannels; ++ch) {
            const ChannelPanel& p = window_.panel(family, ch);
            // Both mode buttons of a panel run the same handler, which reads the button state
            // after the group has changed.
            for (const Component* button : {p.readOnly, p.programming})
                model.on(button->name(), Event::Click, [this, ch, family] { panelModeChanged(ch, family); });
            for (const Component* button : {p.standby, p.powerOn})
                model.on(button->name(), Event::Click, [this, ch, family] { powerButtonsChanged(ch, family); });
            // Only S2 panels have autoSearch, so QPSK panels get no binding for it.
            if (p.autoSearch) model.on(p.autoSearch->name(), Event::Click, [this, ch] { autoSearchChanged(ch); });
        }
}

}  // namespace vm
