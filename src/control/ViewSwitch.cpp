/*
 * Switches every channel between its QPSK and S2 panel. switchView first sets the View menu's
 * check marks, then handles channels 1 to 4: for each it records the family in ChannelState and
 * leaves only the matching panel visible and enabled.
 */
#include "control/ViewSwitch.h"

namespace vm {

void ViewSwitch::showFamily(int channel, Family family) {
    const bool qpsk = family == Family::Qpsk;
    state_.familyOf(channel) = family;
    Component& q = *window_.qpsk(channel).panel;
    Component& s = *window_.s2(channel).panel;
    q.setEnabled(qpsk);
    q.setVisible(qpsk);
    s.setEnabled(!qpsk);
    s.setVisible(!qpsk);
}

void ViewSwitch::checkView(Family family) {
    window_.reading().qpskView->setChecked(family == Family::Qpsk);
    window_.reading().s2View->setChecked(family != Family::Qpsk);
}

void ViewSwitch::switchView(Family family) {
    checkView(family);
    for (int ch = 1; ch <= 4; ++ch) showFamily(ch, family);
}

void ViewSwitch::wire(ComponentModel& model) {
    model.on("DVBS1", Event::Click, [this] { showQpskView(); });
    model.on("DVBS2", Event::Click, [this] { showS2View(); });
}

}  // namespace vm
