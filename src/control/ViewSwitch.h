// The View switch between the QPSK and the S2 family, and showing one channel's family.
#pragma once

#include "channel/Family.h"
#include "control/ChannelState.h"
#include "window/MainWindow.h"

namespace vm {

class ViewSwitch {
public:
    ViewSwitch(MainWindow& window, ChannelState& state) : window_(window), state_(state) {}

    void showQpskView() { switchView(Family::Qpsk); }
    void showS2View() { switchView(Family::S2); }
    // Sets the channel's family and shows and enables only that family's panel.
    void showFamily(int channel, Family family);
    // The View menu's check marks, which follow the first channel's family.
    void checkView(Family family);

    void wire(ComponentModel& model);

private:
    void switchView(Family family);
    MainWindow& window_;
    ChannelState& state_;
};

}  // namespace vm
