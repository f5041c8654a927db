#include "control/ViewSwitch.h"

#include "control/App.h"
#include "control/Wiring.h"

namespace vm {

void showFamily(App& app, int channel, Family family) {
    const bool qpsk = family == Family::Qpsk;
    familyOf(app, channel) = family;
    Component& q = *app.window.qpsk(channel).panel;
    Component& s = *app.window.s2(channel).panel;
    q.setEnabled(qpsk);
    q.setVisible(qpsk);
    s.setEnabled(!qpsk);
    s.setVisible(!qpsk);
}

namespace {

void switchView(App& app, Family family) {
    app.model["DVBS1"].setChecked(family == Family::Qpsk);
    app.model["DVBS2"].setChecked(family != Family::Qpsk);
    for (int ch = 1; ch <= 4; ++ch) showFamily(app, ch, family);
}

}  // namespace

void showQpskView(App& app) { switchView(app, Family::Qpsk); }
void showS2View(App& app) { switchView(app, Family::S2); }

void wireViewHandlers(App& app) {
    app.model.on("DVBS1", Event::Click, [&app] { showQpskView(app); });
    app.model.on("DVBS2", Event::Click, [&app] { showS2View(app); });
}

}  // namespace vm
