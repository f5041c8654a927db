/*
 * Parses the command lines of the window program and of its driver, which share --settings-folder
 * and a --log option that each program describes in its own words. Each parser builds its
 * CommandLineDescription on the stack and lets readCommandLine handle help and errors. Both take
 * the folder and the absolute event-file path through commonOptions, and the driver adds --show
 * and --allow-any-address.
 */
#include "programs/WindowOptions.h"

#include "platform/qt/CommandLine.h"

#include <QDir>

namespace vm::programs {
namespace {

// A single option object serves both parsers.
const QCommandLineOption kSettingsFolder(
    "settings-folder", "Use DIR/Settings/TQ3460a.ini and DIR/Help (default: the working folder).", "DIR");

// The settings folder and the event file, common to both programs. The file's path is taken before the settings
// folder may become the working folder.
WindowOptions commonOptions(const QCommandLineParser& parser, const QCommandLineOption& log) {
    WindowOptions o;
    if (parser.isSet(kSettingsFolder)) o.settingsFolder = parser.value(kSettingsFolder).toStdString();
    // Resolved against the current directory now, so a later change into the settings folder does
    // not move the file. Example: --log events.jsonl run from /tmp/run gives
    // /tmp/run/events.jsonl.
    if (parser.isSet(log)) o.logFile = QDir().absoluteFilePath(parser.value(log)).toStdString();
    return o;
}

}  // namespace

OptionsOrExit<WindowOptions> parseWindowOptions(const QStringList& args) {
    const QCommandLineOption log(
        "log", "Append every event (lock lost and regained, the device not answering, ...) to FILE as JSON Lines.",
        "FILE");
    QCommandLineParser parser;
    const CommandLineDescription commandLine{
        "velmaren", "The desktop controller of the four-demodulator rack device.", {kSettingsFolder, log}, {}, false, {}};
    if (const auto exitCode = readCommandLine(parser, commandLine, args)) return *exitCode;
    // For the window program, show keeps the struct's default of true.
    return commonOptions(parser, log);
}

OptionsOrExit<WindowOptions> parseDriveOptions(const QStringList& args, const char* details) {
    const QCommandLineOption show("show", "Show the window instead of running offscreen.");
    const QCommandLineOption anyAddress("allow-any-address", "Allow datagrams outside 127.0.0.0/8.");
    const QCommandLineOption log("log", "Append the program's events to FILE as JSON Lines.", "FILE");
    QCommandLineParser parser;
    const CommandLineDescription commandLine{"velmaren-drive",
                                             "Starts the program in the current folder and acts on its window as a "
                                             "user would.",
                                             {show, anyAddress, kSettingsFolder, log}, details, false, {}};
    if (const auto exitCode = readCommandLine(parser, commandLine, args)) return *exitCode;
    WindowOptions o = commonOptions(parser, log);
    // Replaces the default of true: the driver shows the window only when --show is given.
    o.show = parser.isSet(show);
    o.anyAddress = parser.isSet(anyAddress);
    return o;
}

}  // namespace vm::programs
