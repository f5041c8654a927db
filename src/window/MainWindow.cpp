/*
 * Builds the main window, a hidden FormR and the hidden About window into one component model. It
 * then resolves named components into role-typed structs, so the rest of the program reaches them
 * by role. Building has to finish before resolving, because every non-null name lookup throws when
 * that component was not added.
 */
#include "window/MainWindow.h"

#include "window/WindowBuilder.h"

namespace vm {
namespace {

// A null table entry means the family has no such role and yields nullptr. A non-null name that
// was never added throws.
Component* resolve(ComponentModel& m, const char* name) { return name ? &m[name] : nullptr; }

ChannelPanel resolvePanel(ComponentModel& m, Family f, int ch) {
    const PanelNames& n = panelNames(f, ch);
    // Values bind to ChannelPanel's fields by position, so this list must follow the struct's
    // declaration order.
    return ChannelPanel{f,
                        ch,
                        resolve(m, n.panel),
                        resolve(m, n.title),
                        resolve(m, n.nameEdit),
                        resolve(m, n.memo),
                        resolve(m, n.signalLabel),
                        resolve(m, n.gauge),
                        resolve(m, n.gaugeFrame),
                        resolve(m, n.indicatorLabel1),
                        resolve(m, n.indicator1),
                        resolve(m, n.indicatorLabel2),
                        resolve(m, n.indicator2),
                        resolve(m, n.ifLabel),
                        resolve(m, n.lnbLabel),
                        resolve(m, n.lnbBox),
                        resolve(m, n.freqLabel),
                        resolve(m, n.freqBox),
                        resolve(m, n.symbolLabel),
                        resolve(m, n.symbolBox),
                        resolve(m, n.fecLabel),
                        resolve(m, n.fecBox),
                        resolve(m, n.afc),
                        resolve(m, n.tei),
                        resolve(m, n.autoSearch),
                        resolve(m, n.clockGroup),
                        resolve(m, n.clockContinuous),
                        resolve(m, n.clockPunct),
                        resolve(m, n.standby),
                        resolve(m, n.powerOn),
                        resolve(m, n.powerLamp),
                        resolve(m, n.readOnly),
                        resolve(m, n.programming),
                        resolve(m, n.store)};
}

}  // namespace

MainWindow::MainWindow() : qpsk_{}, s2_{} { build(); }

void MainWindow::build() {
    // FormQ must exist before the builder is created on it, since everything the builders add goes
    // under it.
    Component& form = model_.add("FormQ", Kind::Window, "");
    form.setText(kCaption);
    form.setGeometry({0, 0, kClientWidth, kClientHeight});
    WindowBuilder b(model_, "FormQ");
    buildMenu(b);
    for (int ch = 1; ch <= 4; ++ch) {
        // The S2 panel lies on top of the QPSK panel of the same place.
        buildQpskPanel(b, ch, (ch - 1) * 198);
        buildS2Panel(b, ch, (ch - 1) * 198);
    }
    buildControlArea(b);

    Component& formR = model_.add("FormR", Kind::Window, "");
    formR.setText("Socket kezel\xC5\x91 modul ");
    formR.setVisible(false);
    // Adds the About window with its prefixed components, which about("Label5") below depends on.
    buildAboutBox(model_);

    // Runs after all building, when every name in the panel tables exists.
    for (int ch = 1; ch <= 4; ++ch) {
        qpsk_[ch - 1] = resolvePanel(model_, Family::Qpsk, ch);
        s2_[ch - 1] = resolvePanel(model_, Family::S2, ch);
    }
    ComponentModel& m = model_;
    // DeviceControls is filled by position in field order.
    device_ = {&m["FormQ"],  &m["Label38"], &m["Label39"], &m["Label40"], &m["Label43"], &m["Label42"],
               {&m["SpeedButton13"], &m["SpeedButton14"], &m["SpeedButton15"], &m["SpeedButton16"]},
               &m["SpeedButton17"], &m["Button9"], &m["Button5"], &m["Button11"], &m["Panel25"], &m["Panel24"],
               &about("Label5")};
    reading_ = {&m["RadioButton1"], &m["RadioButton2"], &m["Button10"], &m["DVBS1"], &m["DVBS2"]};
    address_ = {&m["CheckBox1"], &m["Edit5"], &m["UpDown1"], &m["Label37"]};
    menu_ = {&m["English1"], &m["Magyar1"], &m["AboutBox"]};
}

void clearMemos(MainWindow& window) {
    // Clears both families' memos for all four channels.
    for (int ch = 1; ch <= 4; ++ch) {
        window.qpsk(ch).memo->clearLines();
        window.s2(ch).memo->clearLines();
    }
}

ChannelPanel& MainWindow::panel(Family family, int channel) {
    // Channels outside 1 to 4 fall back to channel 1, e.g. panel(S2, 7) returns s2_[0].
    const int i = (channel < 1 || channel > 4) ? 0 : channel - 1;
    return family == Family::Qpsk ? qpsk_[i] : s2_[i];
}

}  // namespace vm
