#include "control/MenuCommands.h"

#include "control/App.h"
#include "control/Wiring.h"

#include <array>

namespace vm {

const char* const kMakerWebPage = "http://www.dravelonix.com";

namespace {

constexpr int kShellSuccessAbove = 32;

struct Companion {
    const char* item;
    const char* program;
    const char* folder;
    const char* running;
    const char* missing;
};

// clang-format off
const std::array<Companion, 6> kCompanions = {{
    {"TQ3520GigabitEthernetController1", "C:\\Program Files\\Dravelonix\\TQ_3520\\NETSTRM5.exe",
     "C:\\Program Files\\Dravelonix\\TQ_3520",
     "TQ-3520 Gigabit Ethernet Controller software is running.",
     "TQ-3520 Gigabit Ethernet Controller software not found !"},
    {"TQ3380ASIIPASIConverterController1", "C:\\Program Files\\Dravelonix\\TQ_3380\\NETSTRM4.exe",
     "C:\\Program Files\\Dravelonix\\TQ_3380",
     "TQ-3380 ASI to IP and IP to ASI Converter Controller software is running.",
     "TQ-3380 ASI to IP and IP to ASI Converter Controller software not found !"},
    {"TQ3210BTSAnalyzer1", "C:\\Program Files\\Dravelonix\\TQ_3210B\\STRMCHK2.exe",
     "C:\\Program Files\\Dravelonix\\TQ_3210B",
     "TQ-3210B Transport Stream Analyzer software is running.",
     "TQ-3210B Transport Stream Analyzer software not found !"},
    {"VLCMediaPlayer1", "C:\\Program Files\\Videolan\\VLC\\vlc.exe", "C:\\Program Files\\Videolan\\VLC",
     "VLC Media Player software is running.", "VLC Media Player (vlc.exe) software not found !"},
    {"SReaderLite1", "C:\\Program Files\\COOL.STF\\TSReaderLite\\TSReaderLite.exe",
     "C:\\Program Files\\COOL.STF\\TSReaderLite",
     "TS Reader Lite software is running.", "TS Reader Lite (TSReaderLite.exe) software not found !"},
    {"Wireshark1", "C:\\Program Files\\Wireshark\\wireshark.exe", "C:\\Program Files\\Wireshark",
     "Wireshark software is running.", "Wireshark (Wireshark.exe) software not found !"},
}};
// clang-format on

void checkLanguage(App& app, bool magyar) {
    app.model["English1"].setChecked(!magyar);
    app.model["Magyar1"].setChecked(magyar);
}

}  // namespace

void chooseEnglish(App& app) { checkLanguage(app, false); }
void chooseHungarian(App& app) { checkLanguage(app, true); }

void openHelpDocument(App& app) {
    const bool qpsk = app.model["DVBS1"].checked();
    const bool magyar = app.model["Magyar1"].checked();
    const std::string document = std::string(qpsk ? "QPSKHelp_" : "S2Help_") + (magyar ? "m" : "a") + ".pdf";
    const std::string helpFolder = joinPath(app.files.programFolder, "Help");
    const int result =
        app.platform.shell.open("open", joinPath(helpFolder, document), "", helpFolder, ShowMode::Normal);
    if (result > kShellSuccessAbove) app.setComment("");
    else app.setComment(qpsk ? "Cannot open: QPSKHelp_ .pdf !" : "Cannot open: S2Help_ .pdf !");
}

void startCompanionProgram(App& app, const std::string& item) {
    for (const Companion& c : kCompanions) {
        if (item != c.item) continue;
        const int result = app.platform.shell.open("open", c.program, "", c.folder, ShowMode::Normal);
        app.setComment(result > kShellSuccessAbove ? c.running : c.missing);
        return;
    }
}

void openMakerWebPage(App& app) { app.platform.shell.open("open", kMakerWebPage, "", "", ShowMode::Maximised); }

void showAboutBox(App& app) {
    app.model["AboutBox"].setVisible(true);
    app.model["FormQ"].setEnabled(false);
}

void closeAboutBox(App& app) {
    app.model["FormQ"].setEnabled(true);
    app.model["AboutBox"].setVisible(false);
}

void aboutBoxClosed(App& app) { closeAboutBox(app); }

void wireMenuCommands(App& app) {
    ComponentModel& m = app.model;
    m.on("English1", Event::Click, [&app] { chooseEnglish(app); });
    m.on("Magyar1", Event::Click, [&app] { chooseHungarian(app); });
    m.on("TQ34602", Event::Click, [&app] { openHelpDocument(app); });
    for (const Companion& c : kCompanions) {
        const std::string item = c.item;
        m.on(item, Event::Click, [&app, item] { startCompanionProgram(app, item); });
    }
    m.on("DravelonixLtd1", Event::Click, [&app] { openMakerWebPage(app); });
    m.on("TQ34601", Event::Click, [&app] { showAboutBox(app); });
    m.on("AboutBox.OKButton", Event::Click, [&app] { closeAboutBox(app); });
    m.on("AboutBox", Event::Close, [&app] { aboutBoxClosed(app); });
}

}  // namespace vm
