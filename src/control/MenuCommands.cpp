/*
 * Handles menu entries that never talk to the device. It toggles the help language check marks,
 * opens a help PDF chosen by the shown family and the language, starts one of six companion
 * programs found by its menu item name, opens the maker's web page, and shows or hides the About
 * dialog. Each start goes through the shell object, and its integer result is compared with a
 * fixed threshold to pick a success or a failure text for the comment line. wire binds every entry
 * to these methods, with one click handler per companion row.
 */
#include "control/MenuCommands.h"


#include <array>

namespace vm {

const char* const kMakerWebPage = "http://www.dravelonix.com";

namespace {

// Shell open results above this value count as success; a result of 32 or less selects the failure
// text.
constexpr int kShellSuccessAbove = 32;

// Each row is one companion menu entry: the item name that startCompanionProgram matches, the
// program and working folder passed to the shell, and the comment-line texts for a successful and
// a failed start.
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

}  // namespace

// Keeps exactly one of the two language items checked; the checked item later picks the help
// document's suffix in openHelpDocument.
void MenuCommands::checkLanguage(bool magyar) {
    window_.menu().english->setChecked(!magyar);
    window_.menu().hungarian->setChecked(magyar);
}

void MenuCommands::openHelpDocument() {
    const bool qpsk = window_.reading().qpskView->checked();
    const bool magyar = window_.menu().hungarian->checked();
    // Example: the QPSK view shown with Hungarian checked gives QPSKHelp_m.pdf, and the S2 view
    // with English gives S2Help_a.pdf.
    const std::string document = std::string(qpsk ? "QPSKHelp_" : "S2Help_") + (magyar ? "m" : "a") + ".pdf";
    const std::string helpFolder = joinPath(programFolder_, "Help");
    // The Help folder is both the document's folder and the working folder of the open.
    const int result = shell_.open("open", joinPath(helpFolder, document), "", helpFolder, ShowMode::Normal);
    if (result > kShellSuccessAbove) window_.commentLine().setText("");
    else window_.commentLine().setText(qpsk ? "Cannot open: QPSKHelp_ .pdf !" : "Cannot open: S2Help_ .pdf !");
}

// Linear search by item name; an item not in the table does nothing and leaves the comment line
// unchanged.
void MenuCommands::startCompanionProgram(const std::string& item) {
    for (const Companion& c : kCompanions) {
        if (item != c.item) continue;
        const int result = shell_.open("open", c.program, "", c.folder, ShowMode::Normal);
        window_.commentLine().setText(result > kShellSuccessAbove ? c.running : c.missing);
        return;
    }
}

// The result is not checked, so the comment line keeps whatever it showed.
void MenuCommands::openMakerWebPage() { shell_.open("open", kMakerWebPage, "", "", ShowMode::Maximised); }

void MenuCommands::showAboutBox() {
    window_.menu().aboutBox->setVisible(true);
    // The main form stays disabled while the About dialog is up; closeAboutBox enables it again
    // before hiding the dialog.
    window_.device().form->setEnabled(false);
}

void MenuCommands::closeAboutBox() {
    window_.device().form->setEnabled(true);
    window_.menu().aboutBox->setVisible(false);
}

void MenuCommands::wire(ComponentModel& m) {
    m.on("English1", Event::Click, [this] { chooseEnglish(); });
    m.on("Magyar1", Event::Click, [this] { chooseHungarian(); });
    m.on("TQ34602", Event::Click, [this] { openHelpDocument(); });
    for (const Companion& c : kCompanions) {
        // Each companion row gets its own handler, which captures a copy of its item name so the
        // name is still there after the loop ends.
        const std::string item = c.item;
        m.on(item, Event::Click, [this, item] { startCompanionProgram(item); });
    }
    m.on("DravelonixLtd1", Event::Click, [this] { openMakerWebPage(); });
    m.on("TQ34601", Event::Click, [this] { showAboutBox(); });
    // Closing the About dialog by its close event takes the same path as its OK button.
    m.on("AboutBox.OKButton", Event::Click, [this] { closeAboutBox(); });
    m.on("AboutBox", Event::Close, [this] { closeAboutBox(); });
}

}  // namespace vm
