#include "ui/ViewSwitch.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void showFamily(App& app, int channel, int demodKind) {
    const bool qpsk = demodKind == 1;
    demodKindOf(app, channel) = qpsk ? 1 : 2;
    Component& q = *app.window.qpsk(channel).panel;
    Component& s = *app.window.s2(channel).panel;
    q.setEnabled(qpsk);
    q.setVisible(qpsk);
    s.setEnabled(!qpsk);
    s.setVisible(!qpsk);
}

namespace {

void switchView(App& app, int demodKind) {
    app.model["DVBS1"].setChecked(demodKind == 1);
    app.model["DVBS2"].setChecked(demodKind != 1);
    for (int ch = 1; ch <= 4; ++ch) showFamily(app, ch, demodKind);
}

}  // namespace

void DVBS1Click(App& app) { switchView(app, 1); }
void DVBS2Click(App& app) { switchView(app, 2); }

void wireViewHandlers(App& app) {
    app.model.on("DVBS1", Event::Click, [&app] { DVBS1Click(app); });
    app.model.on("DVBS2", Event::Click, [&app] { DVBS2Click(app); });
}

}  // namespace vm
