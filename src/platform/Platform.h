// Everything the core needs from the outside world, handed to the application at start.
#pragma once

#include "platform/Clock.h"
#include "platform/DatagramSocket.h"
#include "platform/Dialogs.h"
#include "platform/LocaleFormats.h"
#include "platform/Shell.h"
#include "platform/Timer.h"

#include <functional>
#include <string>

namespace vm {

struct Platform {
    TimerFactory& timers;
    Network& network;
    Clock& clock;
    Locale& locale;
    Shell& shell;
    Dialogs& dialogs;
    std::string currentDirectory;  // the process's current directory at start
    std::function<void()> quit;    // ends the event loop
};

// Joins path parts with the platform's separator.
std::string joinPath(const std::string& folder, const std::string& part);

}  // namespace vm
