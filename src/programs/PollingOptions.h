// The options velmaren-exporter and velmaren-snmp-agent share: the devices to poll, how often, and the alarms.
#pragma once

#include "notify/ProgramAlarms.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

#include <optional>
#include <string>
#include <vector>

namespace vm::programs {

struct PollingOptionSet {
    QCommandLineOption device{"device", "A device to poll, NAME=ADDR:PORT (repeatable).", "NAME=ADDR:PORT"};
    QCommandLineOption config{"config", "A file of devices, one NAME=ADDR:PORT a line ('#' comments).", "FILE"};
    QCommandLineOption interval{"interval", "Seconds between polls (default 2).", "S", "2"};
    QCommandLineOption alarms{"alarms", "Alarm thresholds, delays and notifications (an alarms file).", "FILE"};
    QCommandLineOption log{"log", "Append alarm events to FILE as JSON Lines.", "FILE"};
    QCommandLineOption syslog{"syslog", "Alarm events to syslog, facility user, daemon or local0..local7.",
                              "FACILITY"};

    // The --device entries as given.
    std::vector<std::string> deviceEntries(const QCommandLineParser& parser) const;
    // --interval in seconds, 0.5 to 3600; none, with the problem in `error`, otherwise.
    std::optional<double> intervalSeconds(const QCommandLineParser& parser, std::string* error) const;
    // --alarms, --syslog and --log read into the alarm options; none, with the problem in `error`, when wrong.
    std::optional<notify::AlarmOptions> alarmOptions(const QCommandLineParser& parser, std::string* error) const;
};

}  // namespace vm::programs
