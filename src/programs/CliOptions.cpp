/*
 * Turns the command-line tool's arguments into CliOptions: a CommandRequest with the command,
 * device address and port, output format, watch limits, check ranges and programming plan, plus
 * the dry-run flag and the alarm options. It returns an exit code instead for help, version and
 * usage errors. Parsing runs twice: a lenient first pass only decides whether the command is
 * check, so that even an unreadable line becomes check's UNKNOWN status, and then the full parse
 * validates each option against the command. The file-scope description and checking are set by
 * parseCliOptions and read by usageError, so every usage error comes after both are set.
 */
#include "programs/CliOptions.h"

#include "headless/DeviceClient.h"
#include "headless/ExporterConfig.h"
#include "headless/PluginCheck.h"
#include "headless/ProgramPlan.h"
#include "headless/TimeSource.h"
#include "headless/SettingsFile.h"
#include "platform/Clock.h"
#include "platform/qt/CommandLine.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace vm::programs {
namespace {

using namespace vm::headless;

// Command names with their arguments and help text, shown in the usage message.
const QList<vm::CommandHelp> kCommands = {
    {"identify", "type, serial number, controller version and output selector"},
    {"read", "one status read of all four demodulators"},
    {"watch", "a status read every --interval seconds (--count reads, or until stopped)"},
    {"output 0|1|2|3|4", "select ASI output 1..4 (0: none); the device's reply must show it"},
    {"store-output", "the device keeps the selected output"},
    {"ts-off", "switch off the transport stream"},
    {"reset", "restart the device"},
    {"program", "load the stored parameter sets of the settings file into the demodulators, as the window's\n"
                "\"Load program to Device\" does with those panels in programming mode; the boards are read\n"
                "first and must be of the families the file gives them, and read again afterwards until they\n"
                "report what was sent and are locked"},
    {"check [ADDRESS]", "one status read as a monitoring plugin: a status line with performance data, exit 0 OK,\n"
                        "1 WARNING, 2 CRITICAL, 3 UNKNOWN (ADDRESS as --device takes it)"},
};

const char* kDetails =
    "The device is --device (with --port, default 56922), or the one the settings file names. Without --settings\n"
    "the file is Settings/TQ3460a.ini in the working folder, when there is one. Nothing is sent when neither\n"
    "names a device.\n"
    "\n"
    "watch raises alarms (lock lost, link margin low, device not answering) as the alarms file (--alarms) sets\n"
    "them, with its defaults otherwise, and passes them to the event file (--log), syslog (--syslog or the file),\n"
    "and the webhook and command the file names.\n"
    "\n"
    "Exit status: 0 done, 2 usage error (also an unreadable settings file or a key it lacks), 3 no answer,\n"
    "4 reply of wrong size, 5 send failure, 6 a board's family differs from the settings file (program),\n"
    "7 the device does not report what it was sent (program: settings or lock; output: the selector).\n"
    "\n"
    "check follows the monitoring plugins: each checked channel that is switched on must be locked (CRITICAL\n"
    "otherwise; a switched-off one too with --expect-locked), its link margin and C/N within the ranges given\n"
    "(\"1:\" alerts below 1, \"~:10\" above 10, \"@0:3\" inside 0..3). The margin's ranges default to 1: and 0:.\n"
    "Its exit status is 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN: no answer, a reply of wrong size, and options it\n"
    "cannot use, with the reason in the status line.\n"
    "\n"
    "Datagrams that are not taken as the device's reply (from another address or port, late, of another\n"
    "protocol or size) are shown with QT_LOGGING_RULES=\"velmaren.link.debug=true\".\n";

// Filled by each parseCliOptions call before usageError uses it to print the usage.
vm::CommandLineDescription description;
bool checking = false;  // a usage error of check is its UNKNOWN status, on the status line

// Gives the exit code for a usage error: for check, an UNKNOWN status line on standard output and
// kPluginUnknown; otherwise whatever the shared usage printer returns.
int usageError(const std::string& message) {
    if (checking) {
        std::fputs(uncheckable(message).line.append("\n").c_str(), stdout);
        return kPluginUnknown;
    }
    return vm::usageError(description, QString::fromStdString(message));
}

// name is set only by the NAME=ADDR:PORT form; port stays empty when the text gives none.
struct DeviceArgument {
    std::string name, address;
    std::optional<std::uint16_t> port;
};

// ADDR, ADDR:PORT or NAME=ADDR:PORT.
std::optional<DeviceArgument> deviceArgument(const std::string& text, std::string* error) {
    DeviceArgument named;
    std::string rest = text;
    // Any '=' hands the whole text to parseDeviceEntry, and its error text is passed on.
    if (const std::size_t eq = rest.find('='); eq != std::string::npos) {
        const auto entry = parseDeviceEntry(text, error);
        if (!entry) return std::nullopt;
        return DeviceArgument{entry->name, entry->address, entry->port};
    }
    if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
        bool ok = false;
        const int port = QString::fromStdString(rest.substr(colon + 1)).toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *error = "'" + text + "': the port must be 1..65535";
            return std::nullopt;
        }
        named.port = static_cast<std::uint16_t>(port);
        rest.resize(colon);
    }
    // An empty result means the text is no IPv4 address; otherwise the returned form is what is
    // stored.
    named.address = canonicalIPv4(rest);
    if (named.address.empty()) {
        *error = "'" + rest + "' is no IPv4 address";
        return std::nullopt;
    }
    return named;
}

// "1,3" as ascending channel numbers, each once.
std::optional<std::vector<int>> channelList(const QString& text) {
    std::vector<int> channels;
    for (const QString& item : text.split(',')) {
        bool ok = false;
        const int ch = item.trimmed().toInt(&ok);
        // An out-of-range, repeated or empty item rejects the whole list: "1,,3" fails on the
        // empty item, "1,1" on the repeat.
        if (!ok || ch < 1 || ch > 4 || std::find(channels.begin(), channels.end(), ch) != channels.end())
            return std::nullopt;
        channels.push_back(ch);
    }
    // "3, 1" is read as 3 then 1 and sorted to 1, 3.
    std::sort(channels.begin(), channels.end());
    return channels;
}

// Both bounds are inclusive; text that is not a whole number gives nothing.
std::optional<int> intValue(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

OptionsOrExit<CliOptions> parseCliOptions(const QStringList& args) {
    const QCommandLineOption device("device", "The device: ADDR, ADDR:PORT or NAME=ADDR:PORT (default: the settings "
                                              "file's).", "ADDR");
    const QCommandLineOption port("port", "The command port (default: the settings file's portCom, else 56922).", "N");
    const QCommandLineOption settings("settings", "A settings file saved by the window (default: Settings/TQ3460a.ini here).",
                                      "FILE");
    const QCommandLineOption json("json", "One JSON object per line (JSON Lines).");
    const QCommandLineOption csv("csv", "CSV with a header line (RFC 4180).");
    const QCommandLineOption interval("interval", "watch: seconds between reads (default 2).", "S");
    const QCommandLineOption count("count", "watch: number of reads, 1 or more (default: until stopped).", "N");
    const QCommandLineOption channel("channel", "program: only this channel, 1..4 (default: all four).", "N");
    const QCommandLineOption memory("memory", "program: stored parameter set 0..9 instead of the selected one.", "M");
    const QCommandLineOption store("store", "program: the device keeps the programmed settings.");
    const QCommandLineOption force("force", "program: even when a board's family differs from the settings file's.");
    const QCommandLineOption dryRun("dry-run", "program: print the records that would be sent; send nothing.");
    const QCommandLineOption verifyWait("verify-wait", "program: seconds the boards may take to report the programme "
                                                       "and lock (default 5).", "S");
    const QCommandLineOption noVerify("no-verify", "program: do not read the boards back.");
    const QCommandLineOption alarms("alarms", "watch: alarm thresholds, delays and notifications (an alarms file).",
                                    "FILE");
    const QCommandLineOption log("log", "watch: append alarm events to FILE as JSON Lines.", "FILE");
    const QCommandLineOption syslog("syslog", "watch: alarm events to syslog, facility user, daemon or local0..local7.",
                                    "FACILITY");
    // The short name comes first in names(), so messages use names().back(), the long one.
    const QCommandLineOption warningMargin({"w", "warning-margin"}, "check: WARNING when the link margin in dB lies "
                                                                    "outside RANGE (default 1:).", "RANGE");
    const QCommandLineOption criticalMargin({"c", "critical-margin"}, "check: CRITICAL when the link margin in dB lies "
                                                                      "outside RANGE (default 0:).", "RANGE");
    const QCommandLineOption warningCn("warning-cn", "check: WARNING when the C/N in dB lies outside RANGE.", "RANGE");
    const QCommandLineOption criticalCn("critical-cn", "check: CRITICAL when the C/N in dB lies outside RANGE.", "RANGE");
    const QCommandLineOption channels("channels", "check: only these channels, as 1,3 (default: all four).", "LIST");
    const QCommandLineOption expectLocked("expect-locked", "check: a switched-off channel is CRITICAL too.");

    description.program = "velmaren-cli";
    description.summary = "Talks KT-Net with the four-demodulator rack device, for scripts and terminals.";
    description.options = {device, port,   settings, json,  csv,    interval,   count,
                           channel, memory, store,   force, dryRun, verifyWait, noVerify,
                           alarms,  log,    syslog, warningMargin, criticalMargin, warningCn, criticalCn,
                           channels, expectLocked};
    description.details = kDetails;
    description.arguments = "COMMAND [ARG]";
    description.commands = kCommands;
    // check reports even a line it cannot read as its UNKNOWN status, so the command is looked for first.
    {
        QCommandLineParser first;
        // Words with one dash count as long options, so -device means --device.
        first.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        first.addOptions(description.options);
        first.addHelpOption();
        first.addVersionOption();
        const bool parsed = first.parse(args);
        // A failed parse gives no usable positional words, so then any argument that is exactly
        // "check" counts.
        checking = parsed ? first.positionalArguments().value(0) == "check" : args.contains("check");
        // Help and version are left to the full parse below.
        if (checking && !parsed && !first.isSet("help") && !first.isSet("version"))
            return usageError(first.errorText().toStdString());
    }
    QCommandLineParser parser;
    // A value is an exit code to return at once; otherwise parser holds the parsed line.
    if (const std::optional<int> done = vm::readCommandLine(parser, description, args)) return *done;

    const QStringList words = parser.positionalArguments();
    if (words.isEmpty()) return usageError("no command given");
    CommandRequest request;
    if (!commandFromName(words[0].toStdString(), &request.command))
        return usageError("unknown command '" + words[0].toStdString() + "'");
    const std::string commandName = words[0].toStdString();
    const bool check = request.command == Command::Check;
    // check takes at most one word after it, output exactly one, and every other command none:
    // "output 2" is two words.
    const qsizetype wanted = request.command == Command::Output ? 2 : 1;
    if (check ? words.size() > 2 : words.size() != wanted)
        return usageError(check ? "check takes one ADDRESS" : wanted == 2 ? "output takes one of 0, 1, 2, 3, 4"
                                                                          : commandName + " takes no argument");
    if (request.command == Command::Output) {
        const auto n = intValue(words[1], 0, 4);
        if (!n) return usageError("output takes one of 0, 1, 2, 3, 4, not '" + words[1].toStdString() + "'");
        request.output = *n;
    }
    const bool programming = request.command == Command::Program;
    // Each option group is refused outside its command, and the message names the option.
    for (const QCommandLineOption* o : {&channel, &memory, &store, &force, &dryRun, &verifyWait, &noVerify})
        if (parser.isSet(*o) && !programming) return usageError("--" + o->names()[0].toStdString() + " is for program only");
    for (const QCommandLineOption* o : {&interval, &count, &alarms, &log, &syslog})
        if (parser.isSet(*o) && request.command != Command::Watch)
            return usageError("--" + o->names()[0].toStdString() + " is for watch only");
    for (const QCommandLineOption* o : {&warningMargin, &criticalMargin, &warningCn, &criticalCn, &channels, &expectLocked})
        if (parser.isSet(*o) && !check) return usageError("--" + o->names().back().toStdString() + " is for check only");
    if (check && (parser.isSet(json) || parser.isSet(csv))) return usageError("check answers in the plugins' format only");
    std::string error;
    if (check) {
        CheckRequest& c = request.check;
        // Pairs each range option with the request field it fills; an unset option leaves its
        // field empty.
        const std::pair<const QCommandLineOption*, std::optional<PluginRange>*> ranges[] = {
            {&warningMargin, &c.warningMargin}, {&criticalMargin, &c.criticalMargin},
            {&warningCn, &c.warningCn}, {&criticalCn, &c.criticalCn}};
        for (const auto& [option, range] : ranges) {
            if (!parser.isSet(*option)) continue;
            *range = parsePluginRange(parser.value(*option).toStdString(), &error);
            if (!*range) return usageError("--" + option->names().back().toStdString() + ": " + error);
        }
        if (parser.isSet(channels)) {
            const auto list = channelList(parser.value(channels));
            if (!list) return usageError("--channels takes channels 1..4, as 1,3");
            c.channels = *list;
        }
        c.expectLocked = parser.isSet(expectLocked);
    }
    if (parser.isSet(json) && parser.isSet(csv)) return usageError("--json and --csv exclude each other");
    // Table is the format when neither option is given.
    request.format = parser.isSet(json) ? OutputFormat::Json : parser.isSet(csv) ? OutputFormat::Csv : OutputFormat::Table;

    if (parser.isSet(interval)) {
        bool ok = false;
        const double seconds = parser.value(interval).toDouble(&ok);
        if (!ok || seconds < 0.5 || seconds > 86400) return usageError("--interval takes 0.5 to 86400 seconds");
        // Seconds become milliseconds, truncated: 2.5 gives 2500, and the smallest allowed value,
        // 0.5, gives 500.
        request.intervalMs = static_cast<int>(seconds * 1000);
    }
    if (parser.isSet(count)) {
        // The count may run from 1 to a billion reads.
        const auto reads = intValue(parser.value(count), 1, 1000000000);
        if (!reads) return usageError("--count takes a number of reads, 1 or more");
        request.count = *reads;
    }

    // The alarms file is read before anything is sent.
    const auto alarming = notify::readAlarmOptions(parser.value(alarms).toStdString(), parser.value(syslog).toStdString(),
                                                   parser.value(log).toStdString(), &error);
    if (!alarming) return usageError(error);

    // The settings file: the one named, else the window's default one in the working folder when it exists. It is
    // not needed when the command line names the device and its port and nothing is programmed.
    std::optional<SettingsFile> file;
    // Relative to the current working folder, not to the executable.
    const std::string defaultPath = QDir::current().filePath("Settings/TQ3460a.ini").toStdString();
    // The device as --device or check's ADDRESS gives it: an address, perhaps with a port and a name.
    std::optional<DeviceArgument> named;
    if (check && words.size() == 2 && parser.isSet(device)) return usageError("give the device as ADDRESS or --device, not both");
    // check's ADDRESS stands in for --device; only the NAME= form gives request.check.name a
    // value.
    if (const QString text = check && words.size() == 2 ? words[1] : parser.value(device); !text.isEmpty()) {
        named = deviceArgument(text.toStdString(), &error);
        if (!named) return usageError(error);
        request.check.name = named->name;
    }
    // portGiven counts a port in the device text as well as --port.
    const bool deviceGiven = named.has_value(), portGiven = parser.isSet(port) || (named && named->port);
    // The same port given both ways is accepted; only a difference is an error.
    if (named && named->port && parser.isSet(port) && parser.value(port).toInt() != *named->port)
        return usageError("--port " + parser.value(port).toStdString() + " differs from the device's port " +
                          std::to_string(*named->port));
    if (parser.isSet(settings) || ((!deviceGiven || !portGiven || programming) && std::filesystem::exists(defaultPath))) {
        file = loadSettingsFile(parser.isSet(settings) ? parser.value(settings).toStdString() : defaultPath, &error);
        if (!file) return usageError(error);
    }
    // This guarantees that *file is present below for program.
    if (programming && !file) return usageError("program needs a settings file: --settings FILE");

    // A dry run prints and sends nothing, so no address or port is resolved for it.
    const bool onlyShow = programming && parser.isSet(dryRun);
    if (!onlyShow) {
        if (deviceGiven) {
            // named is set here, since deviceGiven is its has_value().
            request.address = named->address;
        } else if (file) {
            // Without --device the settings file must name the device; its error ends parsing.
            const auto endpoint = deviceEndpointFrom(*file, &error);
            if (!endpoint) return usageError(error);
            request.address = endpoint->address;
        } else {
            return usageError("no device given: use --device ADDR or --settings FILE");
        }
        if (named && named->port) {
            request.port = *named->port;
        } else if (portGiven) {
            const auto n = intValue(parser.value(port), 1, 65535);
            if (!n) return usageError("--port takes 1..65535, not '" + parser.value(port).toStdString() + "'");
            request.port = static_cast<std::uint16_t>(*n);
        } else if (file) {
            const auto n = commandPortFrom(*file, &error);
            if (!n) return usageError(error);
            request.port = *n;
        } else {
            // Neither the command line nor a settings file gives a port.
            request.port = kDefaultCommandPort;
        }
    }

    if (programming) {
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
        // file is present, since program without one returned above.
        if (!checkProgrammingKeys(*file, choice, &error)) return usageError(error);
        // The plan is made now and stamped with the clock's current time, converted by toOleDate.
        request.program = planProgramming(file->settings, choice, vm::toOleDate(SystemClock().now()));
        request.force = parser.isSet(force);
        request.verify = !parser.isSet(noVerify);
        if (parser.isSet(verifyWait)) {
            bool ok = false;
            const double seconds = parser.value(verifyWait).toDouble(&ok);
            // Checked before the clash with --no-verify, so a bad value reports its range first.
            if (!ok || seconds < 0 || seconds > 600) return usageError("--verify-wait takes 0 to 600 seconds");
            if (!request.verify) return usageError("--verify-wait and --no-verify exclude each other");
            // 0 to 600 seconds becomes 0 to 600000 ms.
            request.verifyWaitMs = static_cast<int>(seconds * 1000);
        }
    }
    // In a dry run, the request's address and port keep their defaults.
    return CliOptions{request, onlyShow, *alarming};

}

}  // namespace vm::programs
