// Reading and writing the settings file, and the File menu commands.
#pragma once

#include "platform/Clock.h"

#include <string>
#include <vector>

namespace vm {

struct App;

void ReadSettings(App& app, const std::string& path);
// False when the file could not be written (the error box has been shown). The file is replaced
// in one step, so a failure leaves the old file whole.
bool WriteSettings(App& app, const std::string& path);
void FormQ_OnClose(App& app);

void LoadSettingsfrom1Click(App& app);
void SaveSettingsas1Click(App& app);
void SaveSettingsandExit1Click(App& app);
void Exit1Click(App& app);

// One value WriteSettings puts into the file (bytes as stored, Latin-1).
struct ProfileWrite {
    std::string section, key, value;
};
// What WriteSettings writes, key by key in its order, for the moment `now`.
std::vector<ProfileWrite> settingsWrites(App& app, const LocalDateTime& now);

}  // namespace vm
