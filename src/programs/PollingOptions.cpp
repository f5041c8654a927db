/*
 * Reads the options the polling programs share out of a parser that has already processed the
 * arguments. Each reader returns nothing and sets *error when a value is unusable, and the caller
 * turns that into a usage error.
 */
#include "programs/PollingOptions.h"

namespace vm::programs {

std::vector<std::string> PollingOptionSet::deviceEntries(const QCommandLineParser& parser) const {
    std::vector<std::string> entries;
    for (const QString& entry : parser.values(device)) entries.push_back(entry.toStdString());
    return entries;
}

std::optional<double> PollingOptionSet::intervalSeconds(const QCommandLineParser& parser, std::string* error) const {
    bool ok = false;
    // Text that is no number leaves ok false, and 0.4 or 3601 fail the range check, so both give
    // the same message; the default "2" passes.
    const double seconds = parser.value(interval).toDouble(&ok);
    if (ok && seconds >= 0.5 && seconds <= 3600) return seconds;
    *error = "--interval takes 0.5 to 3600 seconds";
    return std::nullopt;
}

std::optional<notify::AlarmOptions> PollingOptionSet::alarmOptions(const QCommandLineParser& parser,
                                                                   std::string* error) const {
    // Hands the three option texts to readAlarmOptions, which sets error itself. An unset option
    // without a default gives empty text from QCommandLineParser.
    return notify::readAlarmOptions(parser.value(alarms).toStdString(), parser.value(syslog).toStdString(),
                                    parser.value(log).toStdString(), error);
}

}  // namespace vm::programs
