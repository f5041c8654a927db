// velmaren-cli's command line: the command, its device and settings file, read into one request.
#pragma once

#include "headless/CommandRunner.h"
#include "notify/ProgramAlarms.h"
#include "programs/ParsedOptions.h"

#include <QStringList>

namespace vm::programs {

struct CliOptions {
    headless::CommandRequest request;
    bool dryRun = false;  // program: print the records that would be sent; send nothing
    notify::AlarmOptions alarms;  // watch: --alarms, --log, --syslog
};

// The arguments as main got them (the program's name first). Reads the settings file the options name, or the
// window's default one in the working folder where it is needed.
OptionsOrExit<CliOptions> parseCliOptions(const QStringList& args);

}  // namespace vm::programs
