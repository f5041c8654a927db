// Menu commands that do not talk to the device: help language and documents, companion programs,
// the maker's web page and the About dialog.
#pragma once

#include <string>

namespace vm {

struct App;

void English1Click(App& app);
void Magyar1Click(App& app);
void TQ34602Click(App& app);  // the help document of the shown family
// Starts the companion program of the menu entry `item` (e.g. "Wireshark1").
void startCompanionProgram(App& app, const std::string& item);
void DravelonixLtd1Click(App& app);
void TQ34601Click(App& app);  // shows the About dialog
void OKButtonClick(App& app);
void About_OnClose(App& app);

extern const char* const kMakerWebPage;

}  // namespace vm
