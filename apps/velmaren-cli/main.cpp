// velmaren-cli: the device's commands for scripts and terminals, on Qt's event loop and UDP sockets.
#include "headless/AlarmFeed.h"
#include "headless/CommandRunner.h"
#include "headless/Format.h"
#include "headless/TimeSource.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "programs/CliOptions.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <variant>

namespace {

using namespace vm::headless;

// Datagrams not taken as the device's reply; shown with QT_LOGGING_RULES="velmaren.link.debug=true".
Q_LOGGING_CATEGORY(linkLog, "velmaren.link", QtInfoMsg)

}  // namespace

// Options come first: a dry run prints the parsed program and ends before any socket or timer
// exists; otherwise CommandRunner runs on the event loop, and its finished callback's status
// becomes the exit status.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    const vm::programs::OptionsOrExit<vm::programs::CliOptions> parsed =
        vm::programs::parseCliOptions(vm::argumentList(argc, argv));
    // Parsing gives either an exit status (for example after help, version or a bad option) or the
    // options; a status ends the program at once.
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const auto& [request, dryRun, alarmOptions] = std::get<vm::programs::CliOptions>(parsed);
    for (const std::string& warning : request.program.warnings)
        std::cerr << "velmaren-cli: warning: " << warning << std::endl;
    if (dryRun) {
        // The records of the parsed program are rendered in the requested format and printed, and
        // the program ends with kExitDone without sending anything.
        std::cout << render(request.format, programRecords(request.program), true) << std::flush;
        return kExitDone;
    }

    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    SystemTimeSource time;
    // Set only for the watch command; for any other command it stays null, so the watch hook and
    // the drain at the end are skipped.
    std::unique_ptr<vm::notify::ProgramAlarms> alarming;
    if (request.command == Command::Watch) {
        std::string error;
        alarming = vm::notify::ProgramAlarms::create(
            alarmOptions, timers, [&time] { return time.utcMs(); }, "velmaren-cli",
            [](const std::string& line) { std::cerr << "velmaren-cli: " + line + "\n" << std::flush; }, &error);
        // A null result means the alarm options could not be used; error says why, and the program
        // ends with kExitUsage before the runner is made.
        if (!alarming) {
            std::cerr << "velmaren-cli: " << error << std::endl;
            return kExitUsage;
        }
    }
    CommandRunner runner(network, timers, time, request);
    if (alarming)
        runner.onWatchRead = [&alarming, device = request.address](const ExchangeResult&, const StatusReading* reading) {
            feedPolicy(alarming->policy(), device, reading);
        };
    runner.out = [](const std::string& text) { std::cout << text << std::flush; };
    runner.err = [](const std::string& line) { std::cerr << "velmaren-cli: " << line << std::endl; };
    // Ends exec with the runner's status, which is what main returns after the drain.
    runner.finished = [](int status) { QCoreApplication::exit(status); };
    runner.debug = [](const std::string& line) { qCDebug(linkLog, "velmaren-cli: %s", line.c_str()); };
    // Starting on a zero-length single shot means start runs only once exec has begun, so a
    // finished call made straight away reaches a running loop.
    QTimer::singleShot(0, [&runner] { runner.start(); });
    const int status = QCoreApplication::exec();
    // What the webhook and the command still have to do gets a few seconds before the program ends.
    if (alarming && !alarming->notifications().drain(std::chrono::seconds(10)))
        std::cerr << "velmaren-cli: alarm notifications still queued at exit are lost" << std::endl;
    // A drain that times out only prints a warning; the runner's status is returned unchanged.
    return status;
}
