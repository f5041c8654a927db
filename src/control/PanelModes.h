// The read-only and programming modes of a channel panel, its "Standby" / "Power On" lamp, the S2 "Auto Searching"
// switch, and the window-wide reading controls that follow the modes of the panels on screen.
#pragma once

#include "control/ChannelOps.h"
#include "control/Monitoring.h"
#include "window/Component.h"
#include "window/MainWindow.h"
#include "window/PanelTables.h"

namespace vm {

namespace panelmode {
constexpr int kProgrammingGauge = 255;
constexpr int kProgrammingGaugeBar = rgb(255, 177, 100);  // 6599167
constexpr int kProgrammingLabelLeft = 52;
constexpr const char* kProgrammingCaption = "Programming Mode";
constexpr const char* kLastSelectedMemory = " Last Selected Memory: M";
constexpr int kPowerOnLamp = rgb(83, 198, 45);  // 2999891
constexpr int kStandbyLamp = rgb(255, 255, 0);  // 65535
constexpr const char* kReadCaption = "Read from Device";
constexpr const char* kLoadCaption = "Load program to Device";
}  // namespace panelmode

class PanelModes {
public:
    PanelModes(MainWindow& window, ChannelPanels& panels, ReadCycle& reading)
        : window_(window), panels_(panels), reading_(reading) {}

    // Read_Programming1..4 and Read_Programming1_S2..4_S2: bound to both mode buttons of the panel and run after
    // the button group has changed. Stops repeated reading, then showPanelMode and the window-wide controls.
    void panelModeChanged(int ch, Family family);
    // Shows the panel in the mode its buttons select: a stored record for editing when "Programming" is down,
    // otherwise empty fields waiting for the device's report.
    void showPanelMode(ChannelPanel& panel);
    // Button10's caption and whether "Repetition Time 2 sec" may be chosen: reading only while every panel on
    // screen is read-only.
    void updateModeControls();

    // The "Standby" / "Power On" buttons of a panel: the lamp follows the buttons; nothing is sent.
    void powerButtonsChanged(int ch, Family family);
    // AutoSearch1..4 (S2 panels): the symbol rate is typed only while automatic search is off.
    void autoSearchChanged(int ch);

    // Binds the mode, power and "Auto Searching" buttons of all eight panels.
    void wire(ComponentModel& model);

private:
    void enterProgrammingMode(ChannelPanel& p);
    MainWindow& window_;
    ChannelPanels& panels_;
    ReadCycle& reading_;
};

}  // namespace vm
