// Menu commands that do not talk to the device: help language and documents, companion programs,
// the maker's web page and the About dialog.
#pragma once

#include "platform/Platform.h"
#include "platform/Shell.h"
#include "window/MainWindow.h"

#include <string>

namespace vm {

extern const char* const kMakerWebPage;

class MenuCommands {
public:
    // `programFolder` holds the Help folder; it is known once the program has started.
    MenuCommands(MainWindow& window, Shell& shell, const std::string& programFolder)
        : window_(window), shell_(shell), programFolder_(programFolder) {}

    void chooseEnglish() { checkLanguage(false); }
    void chooseHungarian() { checkLanguage(true); }
    void openHelpDocument();  // the help document of the shown family
    // Starts the companion program of the menu entry `item` (e.g. "Wireshark1").
    void startCompanionProgram(const std::string& item);
    void openMakerWebPage();
    void showAboutBox();  // shows the About dialog
    void closeAboutBox();

    void wire(ComponentModel& model);

private:
    void checkLanguage(bool magyar);
    MainWindow& window_;
    Shell& shell_;
    const std::string& programFolder_;
};

}  // namespace vm
