/*
 * Puts the window model, the channel panels and all forty channel records into their default
 * state, then wires the main window's close event to FormQ_OnClose.
 */
#include "settings/Settings.h"

#include "ui/Address.h"
#include "ui/App.h"
#include "ui/ViewSwitch.h"
#include "ui/Wiring.h"

namespace vm {

// Applies the defaults of every key; the file itself is read once the reader lands.
void ReadSettings(App& app, const std::string& path) {
    app.model["UpDown1"].setPosition(101);
    app.model["Edit5"].setText("192.168.1.101");
    app.model["English1"].setChecked(true);
    app.model["Magyar1"].setChecked(false);
    app.model["DVBS1"].setChecked(true);
    app.model["DVBS2"].setChecked(false);
    // For each of the four channels, showFamily is called with 1, the S2 symbol-rate box is
    // enabled only while automatic search is unchecked, and all ten memories get the same record.
    for (int ch = 1; ch <= 4; ++ch) {
        showFamily(app, ch, 1);
        ChannelPanel& s2 = app.window.s2(ch);
        s2.symbolBox->setEnabled(!s2.autoSearch->checked());
        app.window.qpsk(ch).freqBox->setTag(1);
        for (int m = 0; m < 10; ++m) {
            ChannelMemory& r = app.Channels.at(ch, m);
            r.ChannelName = "Write your channel identifier here!";
            r.LnbSelector = 2;
            r.UserLnbFrequency = 10800;
            r.InputFrequency = 12000;
            r.SymbolRate = 27500;
        }
    }
    app.CommandPort = 56922;
    app.StreamPort = 59922;
    app.setComment(path + " file not found !");
    // Runs last, once UpDown1 and Edit5 hold their default values.
    applyAddressAfterSettings(app);
}

bool WriteSettings(App&, const std::string&) { return false; }
void FormQ_OnClose(App& app) { app.exitProgram(); }

void wireSettingsHandlers(App& app) {
    app.model.on("FormQ", Event::Close, [&app] { FormQ_OnClose(app); });
}

}  // namespace vm
