// Reading and writing the settings file, and the File menu commands.
#pragma once

#include "control/Address.h"
#include "control/ChannelOps.h"
#include "control/ChannelState.h"
#include "control/ViewSwitch.h"
#include "link/DeviceLink.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "settings/StoredSettings.h"
#include "window/MainWindow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vm {

// The program's files and folders.
struct ProgramFiles {
    std::string programFolder;
    std::string settingsFile;
    std::string dialogFolder;  // initial folder of OpenDialog1 and SaveDialog1
};

class SettingsControls {
public:
    struct Parts {
        MainWindow& window;
        ChannelState& state;
        ChannelPanels& panels;
        ViewSwitch& view;
        AddressSelector& address;
        DeviceLink& link;
        Platform& platform;
        ProgramFiles& files;
    };
    // `exitProgram` ends the program after the File menu's exits and the close prompt.
    SettingsControls(Parts parts, std::function<void()> exitProgram) : p_(parts), exit_(std::move(exitProgram)) {}

    void read(const std::string& path);
    // False when the file could not be written (the error box has been shown). The file is replaced
    // in one step, so a failure leaves the old file whole.
    bool write(const std::string& path);
    void mainWindowClosing();

    void loadFromFile();
    void saveAs();
    void saveAndExit();
    void exitWithoutSaving() { exit_(); }

    // What the window's components and state hold, as the value the settings file keeps.
    StoredSettings collect();
    // What write() writes, key by key in its order, for the moment `now`.
    std::vector<ProfileWrite> writes(const LocalDateTime& now);

    // "portTs" of the settings, kept for writing back.
    std::uint16_t streamPort = 59922;

    void wire(ComponentModel& model);

private:
    void showFamilies(const StoredSettings& s);
    void showFileComment(const ProfileFile& f, const std::string& path);
    Parts p_;
    std::function<void()> exit_;
};

}  // namespace vm
