// Reading and writing the settings file, and the File menu commands.
#pragma once

#include "platform/Clock.h"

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

// One value writeSettings puts into the file (bytes as stored, Latin-1).
struct ProfileWrite {
    std::string section, key, value;
};
// What writeSettings writes, key by key in its order, for the moment `now`.
std::vector<ProfileWrite> settingsWrites(App& app, const LocalDateTime& now);

}  // namespace vm
