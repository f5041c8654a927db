// velmaren-cli: the device's commands for scripts and terminals, on Qt's event loop and UDP sockets.
#include "headless/CommandRunner.h"
#include "headless/DeviceClient.h"
#include "headless/SettingsFile.h"
#include "platform/Platform.h"
#include "platform/qt/QtPlatform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace vm::headless;

const char* kCommandsHelp =
    "\nCommands:\n"
    "  identify                 type, serial number, controller version and output selector\n"
    "  read                     one status read of all four demodulators\n"
    "  watch                    a status read every --interval seconds (--count reads, or until stopped)\n"
    "  output 0|1|2|3|4         select ASI output 1..4 (0: none)\n"
    "  store-output             the device keeps the selected output\n"
    "  ts-off                   switch off the transport stream\n"
    "  reset                    restart the device\n"
    "  program                  load the stored parameter sets of --settings into the demodulators\n"
    "\nExit status: 0 done, 2 usage error, 3 no answer, 4 reply of wrong size, 5 send failure.\n";

int usageError(const std::string& message) {
    std::cerr << "velmaren-cli: " << message << " (see velmaren-cli --help)" << std::endl;
    return kExitUsage;
}

std::optional<int> intValue(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("velmaren-cli");
    QCoreApplication::setApplicationVersion(VELMAREN_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Talks KT-Net with the four-demodulator rack device.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption device("device", "Device IPv4 address (default: from the settings file).", "ADDR");
    const QCommandLineOption port("port", "Command port (default: portCom of the settings file).", "N");
    const QCommandLineOption settings("settings", "Settings file (default: Settings/TQ3460a.ini here).", "FILE");
    const QCommandLineOption json("json", "One JSON object per reading (JSON Lines).");
    const QCommandLineOption csv("csv", "CSV with a header line (RFC 4180).");
    const QCommandLineOption interval("interval", "watch: seconds between reads (default 2).", "S", "2");
    const QCommandLineOption count("count", "watch: number of reads (default: no end).", "N", "0");
    const QCommandLineOption channel("channel", "program: only this channel, 1..4 (default: all).", "N");
    const QCommandLineOption memory("memory", "program: stored parameter set 0..9 instead of the selected one.", "M");
    const QCommandLineOption store("store", "program: the device keeps the programmed settings.");
    parser.addOptions({device, port, settings, json, csv, interval, count, channel, memory, store});
    parser.addPositionalArgument("command", "identify, read, watch, output, store-output, ts-off, reset, program",
                                 "COMMAND [ARG]");

    if (!parser.parse(QCoreApplication::arguments())) return usageError(parser.errorText().toStdString());
    if (parser.isSet(helpOption)) {
        std::cout << parser.helpText().toStdString() << kCommandsHelp;
        return kExitDone;
    }
    if (parser.isSet(versionOption)) {
        std::cout << "velmaren-cli " << VELMAREN_VERSION << std::endl;
        return kExitDone;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) return usageError("no command given");
    CommandRequest request;
    if (!commandFromName(args[0].toStdString(), &request.command))
        return usageError("unknown command '" + args[0].toStdString() + "'");
    const qsizetype wanted = request.command == Command::Output ? 2 : 1;
    if (args.size() != wanted)
        return usageError(wanted == 2 ? "output takes one of 0, 1, 2, 3, 4" : args[0].toStdString() + " takes no argument");
    if (request.command == Command::Output) {
        const auto n = intValue(args[1], 0, 4);
        if (!n) return usageError("output takes one of 0, 1, 2, 3, 4, not '" + args[1].toStdString() + "'");
        request.output = *n;
    }
    if (parser.isSet(json) && parser.isSet(csv)) return usageError("--json and --csv exclude each other");
    request.format = parser.isSet(json) ? OutputFormat::Json : parser.isSet(csv) ? OutputFormat::Csv : OutputFormat::Table;

    const std::string settingsPath = parser.isSet(settings)
                                         ? parser.value(settings).toStdString()
                                         : QDir::current().filePath("Settings/TQ3460a.ini").toStdString();
    const DeviceEndpoint fromFile = deviceEndpointFrom(settingsPath);
    request.address = fromFile.address;
    request.port = fromFile.port;
    if (parser.isSet(device)) request.address = parser.value(device).toStdString();
    const std::string canonical = canonicalIPv4(request.address);
    if (canonical.empty()) return usageError("'" + request.address + "' is no IPv4 address");
    request.address = canonical;
    if (parser.isSet(port)) {
        const auto n = intValue(parser.value(port), 1, 65535);
        if (!n) return usageError("--port takes 1..65535, not '" + parser.value(port).toStdString() + "'");
        request.port = static_cast<std::uint16_t>(*n);
    }
    if (request.port == 0) return usageError("the settings file gives no command port; use --port");

    bool ok = false;
    const double seconds = parser.value(interval).toDouble(&ok);
    if (!ok || seconds < 0.5 || seconds > 86400) return usageError("--interval takes 0.5 to 86400 seconds");
    request.intervalMs = static_cast<int>(seconds * 1000);
    const auto reads = intValue(parser.value(count), 0, 1000000000);
    if (!reads) return usageError("--count takes a number of reads");
    request.count = *reads;

    if (request.command == Command::Program) {
        ProgramChoice choice;
        if (parser.isSet(channel)) {
            const auto n = intValue(parser.value(channel), 1, 4);
            if (!n) return usageError("--channel takes 1..4");
            choice.channel = *n;
        }
        if (parser.isSet(memory)) {
            const auto n = intValue(parser.value(memory), 0, 9);
            if (!n) return usageError("--memory takes 0..9");
            choice.memory = *n;
        }
        choice.store = parser.isSet(store);
        SystemClock clock;
        std::string error;
        const auto records = programRecordsFrom(settingsPath, choice, clock, &error);
        if (!records) return usageError(error);
        request.programBuffer = *records;
    }

    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    SystemTimeSource time;
    CommandRunner runner(network, timers, time, request);
    runner.out = [](const std::string& text) { std::cout << text << std::flush; };
    runner.err = [](const std::string& line) { std::cerr << "velmaren-cli: " << line << std::endl; };
    runner.finished = [](int status) { QCoreApplication::exit(status); };
    QTimer::singleShot(0, [&runner] { runner.start(); });
    return QCoreApplication::exec();
}
