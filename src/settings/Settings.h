// Reading and writing the settings file, and the File menu commands.
#pragma once

#include <string>

namespace vm {

struct App;

void ReadSettings(App& app, const std::string& path);
// False when the file could not be written (the error box has been shown).
bool WriteSettings(App& app, const std::string& path);
void FormQ_OnClose(App& app);

}  // namespace vm
