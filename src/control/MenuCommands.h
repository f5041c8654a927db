// Menu commands that do not talk to the device: help language and documents, companion programs,
// the maker's web page and the About dialog.
#pragma once

#include <string>

namespace vm {

struct App;

void chooseEnglish(App& app);
void chooseHungarian(App& app);
void openHelpDocument(App& app);  // the help document of the shown family
// Starts the companion program of the menu entry `item` (e.g. "Wireshark1").
void startCompanionProgram(App& app, const std::string& item);
void openMakerWebPage(App& app);
void showAboutBox(App& app);  // shows the About dialog
void closeAboutBox(App& app);
void aboutBoxClosed(App& app);

extern const char* const kMakerWebPage;

}  // namespace vm
