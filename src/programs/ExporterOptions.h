// velmaren-exporter's command line: the devices to poll, how often, where to serve and how.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/http/WebConfig.h"
#include "notify/ProgramAlarms.h"
#include "programs/ParsedOptions.h"

#include <QStringList>

#include <vector>

namespace vm::programs {

struct ExporterOptions {
    std::vector<headless::DeviceConfig> devices;
    double intervalSeconds = 2;
    headless::HostPort listen;
    headless::WebConfig web;
    notify::AlarmOptions alarms;  // --alarms, --log, --syslog
};

// The arguments as main got them (the program's name first). Reads the device list and the web configuration
// file the options name.
OptionsOrExit<ExporterOptions> parseExporterOptions(const QStringList& args);

}  // namespace vm::programs
