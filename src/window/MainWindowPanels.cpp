// The eight channel panels: one layout per family, instantiated for channels 1 to 4 from the panel tables.
#include "window/MainWindow.h"
#include "window/WindowBuilder.h"

#include <string>

namespace vm {

// FEC choices for the QPSK FEC boxes, with captions padded by leading spaces. Their order gives
// each choice its item index, so "Auto" is index 5.
const std::vector<std::string> kFecItems = {"     1/2", "     2/3", "     3/4", "     5/6", "     7/8", "    Auto"};

namespace {

// A place is 198 by 425, the same step MainWindow::build uses for each place's left edge.
constexpr int kPlaceWidth = 198;
constexpr int kPlaceHeight = 425;
constexpr int kRowLabelWidth = 84;
constexpr int kBoxLeft = 88;
constexpr int kBoxWidth = 104;

// The label starts at x 6, 3 pixels below the box's top. The box at x 88, 104 wide, ends at 192,
// the right edge the other rows use.
void entryRow(WindowBuilder& b, const char* label, const char* labelText, const char* box, int top) {
    b.add(label, Kind::Label, {6, top + 3, kRowLabelWidth, 14}).setText(labelText);
    Component& c = b.add(box, Kind::ComboBox, {kBoxLeft, top, kBoxWidth, 20});
    c.setColour(colours::kField);
}

// Both families share these rows. Standby and Power On form group 1, and Read Only and Programming
// form group 2, so the group rule keeps each pair exclusive within the same panel. Power On and
// Read Only start down, and Store has no group index.
void bottomRows(WindowBuilder& b, const PanelNames& n, int powerLampColour) {
    Component& standby = b.add(n.standby, Kind::SpeedButton, {6, 381, 72, 20});
    standby.setText("Standby");
    standby.setGroupIndex(1);
    b.add(n.powerLamp, Kind::Panel, {82, 384, 34, 14}).setColour(powerLampColour);
    Component& power = b.add(n.powerOn, Kind::SpeedButton, {120, 381, 72, 20});
    power.setText("Power On");
    power.setGroupIndex(1);
    power.setDown(true);
    Component& ro = b.add(n.readOnly, Kind::SpeedButton, {6, 403, 66, 20});
    ro.setText("Read Only");
    ro.setGroupIndex(2);
    ro.setDown(true);
    Component& pg = b.add(n.programming, Kind::SpeedButton, {74, 403, 72, 20});
    pg.setText("Programming");
    pg.setGroupIndex(2);
    b.add(n.store, Kind::SpeedButton, {148, 403, 44, 20}).setText("Store");
}

// The gauge sits 2 pixels inside its 186 by 16 frame, so it is 182 by 12. Only the back colour
// differs per family.
void commonTop(WindowBuilder& b, const PanelNames& n, const std::string& title, int gaugeBack) {
    Component& t = b.add(n.title, Kind::Label, {6, 3, 186, 15});
    t.setText(title);
    t.bold = true;
    Component& e = b.add(n.nameEdit, Kind::Edit, {6, 20, 186, 20});
    e.setText("  Write your channel identifier here !");
    e.setColour(colours::kField);
    Component& m = b.add(n.memo, Kind::Memo, {6, 43, 186, 150});
    m.setColour(colours::kField);
    b.add(n.signalLabel, Kind::Label, {62, 195, 120, 14}).setText("Signal Strength");
    b.add(n.gaugeFrame, Kind::Panel, {6, 210, 186, 16}).setColour(colours::kGaugeFrame);
    b.within(n.gaugeFrame, [&] {
        Component& g = b.add(n.gauge, Kind::Gauge, {2, 2, 182, 12});
        g.setBarColour(colours::kGaugeBar);
        g.setBackColour(gaugeBack);
    });
}

}  // namespace

void buildQpskPanel(WindowBuilder& b, int channel, int left) {
    // Channel 1 maps to table index 0. The left argument is the place's x offset within FormQ.
    const PanelNames& n = kQpskPanels[static_cast<std::size_t>(channel - 1)];
    Component& p = b.add(n.panel, Kind::Panel, {left, 0, kPlaceWidth, kPlaceHeight});
    p.setColour(colours::kQpskPanel);
    b.within(n.panel, [&] {
        commonTop(b, n, "QPSK Demodulator - " + std::to_string(channel), colours::kQpskGaugeBack);
        // b[...] finds the gauge commonTop just added.
        b[n.gauge].setRange(0, 255);
        b[n.gauge].setProgress(10);
        b.add(n.indicator1, Kind::Panel, {6, 230, 14, 12}).setColour(colours::kField);
        b.add(n.indicatorLabel1, Kind::Label, {24, 229, 168, 14}).setText("QPSK carrier indicator");
        b.add(n.indicator2, Kind::Panel, {6, 245, 14, 12}).setColour(colours::kField);
        b.add(n.indicatorLabel2, Kind::Label, {24, 244, 168, 14}).setText("Synchron byte indicator");
        b.add(n.ifLabel, Kind::Label, {6, 260, 186, 14}).setText("Satellite IF Frequency");
        entryRow(b, n.lnbLabel, "LNB Frequency", n.lnbBox, 276);
        entryRow(b, n.freqLabel, "Ch Frequency", n.freqBox, 298);
        entryRow(b, n.symbolLabel, "Symbol Rate", n.symbolBox, 320);
        entryRow(b, n.fecLabel, "FEC", n.fecBox, 342);
        // Only the FEC box gets a fixed item list here.
        b[n.fecBox].setItems(kFecItems);
        // AFC and the error indicator sit side by side at y 364, just above the button rows at
        // 381.
        Component& afc = b.add(n.afc, Kind::CheckBox, {6, 364, 42, 16});
        afc.setText("AFC");
        afc.setChecked(true);
        Component& tei = b.add(n.tei, Kind::CheckBox, {48, 364, 146, 16});
        tei.setText("Transport Error Indicator");
        tei.setChecked(true);
        // the two button rows sit below the check boxes
        bottomRows(b, n, colours::kQpskPowerLamp);
    });
}

// S2 has no IF label, FEC row or second indicator. It adds an Auto Searching check box and a TS
// clock group, and its gauge uses the range -65 to 0.
void buildS2Panel(WindowBuilder& b, int channel, int left) {
    const PanelNames& n = kS2Panels[static_cast<std::size_t>(channel - 1)];
    Component& p = b.add(n.panel, Kind::Panel, {left, 0, kPlaceWidth, kPlaceHeight});
    p.setColour(colours::kS2Panel);
    b.within(n.panel, [&] {
        commonTop(b, n, "DVB-S2 Demodulator - " + std::to_string(channel), colours::kS2GaugeBack);
        Component& m = b[n.memo];
        // The memo starts with one line, Memo5 to Memo8, matching the S2 memo names in kS2Panels.
        m.setLines({"Memo" + std::to_string(channel + 4)});
        m.scrollBar = true;
        b[n.gauge].setRange(-65, 0);
        b[n.gauge].setProgress(0);
        b.add(n.indicator1, Kind::Panel, {6, 231, 14, 12}).setColour(colours::kField);
        b.add(n.indicatorLabel1, Kind::Label, {24, 230, 168, 14}).setText("Demodulator Locked");
        Component& as = b.add(n.autoSearch, Kind::CheckBox, {6, 247, 186, 16});
        as.setText("Auto Searching");
        as.setChecked(true);
        entryRow(b, n.lnbLabel, "LNB Frequency", n.lnbBox, 266);
        entryRow(b, n.freqLabel, "Ch Frequency", n.freqBox, 288);
        entryRow(b, n.symbolLabel, "Symbol Rate", n.symbolBox, 310);
        b.add(n.clockGroup, Kind::GroupBox, {6, 332, 140, 40}).setText("TS Clock Mode");
        b.within(n.clockGroup, [&] {
            // Both clock radio buttons have the group box as parent, so checking one unchecks the
            // other. Continuous starts checked.
            Component& cont = b.add(n.clockContinuous, Kind::RadioButton, {6, 16, 78, 16});
            cont.setText("Continuous");
            cont.setChecked(true);
            b.add(n.clockPunct, Kind::RadioButton, {80, 16, 56, 16}).setText("Punct");
        });
        // TEI sits right of the clock group, which ends at x 146.
        Component& tei = b.add(n.tei, Kind::CheckBox, {150, 348, 42, 16});
        tei.setText("TEI");
        tei.setChecked(true);
        // The S2 power lamp starts in the field colour instead of the QPSK lamp colour.
        bottomRows(b, n, colours::kField);
    });
}

}  // namespace vm
