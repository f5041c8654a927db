// The command line of the window (velmaren) and of its driver (velmaren-drive): where the settings live, where
// events are logged, and for the driver whether the window shows and where datagrams may go.
#pragma once

#include "programs/ParsedOptions.h"

#include <QStringList>

#include <string>

namespace vm::programs {

struct WindowOptions {
    std::string settingsFolder;  // empty: the working folder
    std::string logFile;         // absolute; empty: no event file
    bool show = true;            // the driver runs offscreen unless --show
    bool anyAddress = false;     // the driver sends only inside 127.0.0.0/8 unless --allow-any-address
};

// The arguments as main got them (the program's name first).
OptionsOrExit<WindowOptions> parseWindowOptions(const QStringList& args);
OptionsOrExit<WindowOptions> parseDriveOptions(const QStringList& args, const char* details);

}  // namespace vm::programs
