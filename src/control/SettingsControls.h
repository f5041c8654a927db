// Reading and writing the settings file, and the File menu commands.
#pragma once

#include "platform/Clock.h"
#include "settings/StoredSettings.h"

#include <string>
#include <vector>

namespace vm {

struct App;

void readSettings(App& app, const std::string& path);
// False when the file could not be written (the error box has been shown). The file is replaced
// in one step, so a failure leaves the old file whole.
bool writeSettings(App& app, const std::string& path);
void mainWindowClosing(App& app);

void loadSettingsFromFile(App& app);
void saveSettingsAs(App& app);
void saveSettingsAndExit(App& app);
void exitWithoutSaving(App& app);

// What the window's components and state hold, as the value the settings file keeps.
StoredSettings collectSettings(App& app);
// What writeSettings writes, key by key in its order, for the moment `now`.
std::vector<ProfileWrite> settingsWrites(App& app, const LocalDateTime& now);

}  // namespace vm
