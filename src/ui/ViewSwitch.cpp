/*
 * Switches the View between the two demodulator families. Both menu items' checks are set, then
 * every channel 1..4 gets DemodKind 1 for QPSK or 2 for S2, with only that family's panel shown
 * and enabled.
 */
#include "ui/ViewSwitch.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void showFamily(App& app, int channel, int demodKind) {
    const bool qpsk = demodKind == 1;
    // Any kind other than 1 is stored as 2; for example, 0 or 3 both select S2.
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
    // DVBS2 is checked for every kind except 1, so exactly one item is checked.
    app.model["DVBS2"].setChecked(demodKind != 1);
    for (int ch = 1; ch <= 4; ++ch) showFamily(app, ch, demodKind);
}

}  // namespace

void showQpskView(App& app) { switchView(app, 1); }
void showS2View(App& app) { switchView(app, 2); }

void wireViewHandlers(App& app) {
    app.model.on("DVBS1", Event::Click, [&app] { showQpskView(app); });
    app.model.on("DVBS2", Event::Click, [&app] { showS2View(app); });
}

}  // namespace vm
