// velmaren-snmp-agent: polls one or many devices and serves them to the system's SNMP agent as an AgentX subagent
// of VELMAREN-MIB, with notifications when a demodulator loses or regains lock, its margin runs low and when a
// device stops or resumes answering.
#include "SubagentLoop.h"

#include "headless/AlarmFeed.h"
#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"
#include "platform/qt/CommandLine.h"
#include "notify/ProgramAlarms.h"
#include "platform/qt/QtPlatform.h"
#include "snmp/AgentState.h"
#include "snmp/MibObjects.h"
#include "snmp/Notifications.h"
#include "snmp/Subagent.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

using namespace vm::headless;
using namespace vm::snmp;

constexpr int kExitCannotServe = 1;

vm::CommandLineDescription commandLine;

int usageError(const std::string& message) { return vm::usageError(commandLine, QString::fromStdString(message)); }

const QString kDetails =
    "The agent registers VELMAREN-MIB (enterprises.32473.1) with the master agent over AgentX: configure\n"
    "snmpd with 'master agentx' and the same socket. Its objects are read-only. Notifications (demodLockLost,\n"
    "demodLockRegained, demodMarginLow, demodMarginRestored, deviceDown, deviceUp) go out through the master\n"
    "agent, to the sinks its trap2sink, informsink and trapsess lines name, when the alarm policy raises or\n"
    "clears an alarm: its thresholds and delays come from the alarms file (--alarms), which may also name\n"
    "further notifications, as for velmaren-exporter. When the master agent goes away the agent goes on\n"
    "polling and connects again every 5 s.\n"
    "\n"
    "Exit status: 1 when a UDP port cannot be opened or the agent library does not start, 2 for a usage error.\n";

// SIGTERM (systemd stopping the service) and SIGINT end the event loop, so the agent closes its AgentX session
// and removes its state folder on the way out.
int signalPipe[2] = {-1, -1};
void quitOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption device("device", "A device to poll, NAME=ADDR:PORT (repeatable).", "NAME=ADDR:PORT");
    const QCommandLineOption config("config", "A file of devices, one NAME=ADDR:PORT a line ('#' comments).", "FILE");
    const QCommandLineOption interval("interval", "Seconds between polls (default 2).", "S", "2");
    const QCommandLineOption socket("agentx-socket",
                                    "The master agent's AgentX socket: a path, unix:PATH or tcp:ADDR:PORT\n"
                                    "(default the system's, /var/agentx/master).",
                                    "ADDR");
    const QCommandLineOption alarms("alarms", "Alarm thresholds, delays and notifications (an alarms file).", "FILE");
    const QCommandLineOption log("log", "Append alarm events to FILE as JSON Lines.", "FILE");
    const QCommandLineOption syslog("syslog", "Alarm events to syslog, facility user, daemon or local0..local7.",
                                    "FACILITY");
    QCommandLineParser parser;
    commandLine.program = "velmaren-snmp-agent";
    commandLine.summary = "Polls rack devices over KT-Net and serves them to snmpd as an AgentX subagent.";
    commandLine.options = {device, config, interval, socket, alarms, log, syslog};
    commandLine.details = kDetails;
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, argc, argv)) return *exitCode;
    QCoreApplication app(argc, argv);

    std::optional<DeviceFile> file;
    if (parser.isSet(config)) {
        QFile f(parser.value(config));
        if (!f.open(QIODevice::ReadOnly)) return usageError("cannot read " + parser.value(config).toStdString());
        file = DeviceFile{parser.value(config).toStdString(), f.readAll().toStdString()};
    }
    std::vector<std::string> entries;
    for (const QString& entry : parser.values(device)) entries.push_back(entry.toStdString());
    std::string error;
    const auto devices = deviceList(file, entries, &error);
    if (!devices) return usageError(error);
    bool ok = false;
    const double seconds = parser.value(interval).toDouble(&ok);
    if (!ok || seconds < 0.5 || seconds > 3600) return usageError("--interval takes 0.5 to 3600 seconds");
    SubagentOptions options;
    if (parser.isSet(socket)) {
        options.socket = parser.value(socket).toStdString();
        if (options.socket.empty()) return usageError("--agentx-socket is empty");
    }

    vm::QtTimerFactory timers;
    SystemTimeSource time;
    const vm::notify::AlarmOptions alarmOptions{parser.value(alarms).toStdString(), parser.value(syslog).toStdString(),
                                                parser.value(log).toStdString()};
    const auto alarming = vm::notify::ProgramAlarms::create(
        alarmOptions, timers, [&time] { return time.utcMs(); }, "velmaren-snmp-agent",
        [](const std::string& line) { std::cerr << "velmaren-snmp-agent: " + line + "\n" << std::flush; }, &error);
    if (!alarming) return usageError(error);

    quitOnSignals();
    const int intervalMs = static_cast<int>(seconds * 1000);
    AgentState state(*devices, intervalMs, vm::programVersion().toStdString());
    const MibObjects objects(state);
    Subagent agent(objects);
    if (!agent.start(options, &error)) {
        std::cerr << "velmaren-snmp-agent: " << error << std::endl;
        return kExitCannotServe;
    }
    SubagentLoop loop(agent);

    alarming->policy().alarms.add([&](const vm::alarms::AlarmEvent& e) {
        if (const auto message = notificationFor(e, state, objects)) agent.send(*message);
    });
    vm::QtNetwork network;
    Poller poller(network, timers, time, *devices, intervalMs);
    poller.onResult = [&](const PollResult& r) {
        // The table first: a notification the policy raises on this poll carries its values.
        state.record(r, agent.uptimeTicks());
        feedPolicy(alarming->policy(), (*devices)[r.index].name, r.reading ? &*r.reading : nullptr);
    };
    if (!poller.start(&error)) {
        std::cerr << "velmaren-snmp-agent: " << error << std::endl;
        return kExitCannotServe;
    }
    loop.turn();
    std::cout << "velmaren-snmp-agent: serving " << oidText(mib::root()) << " over AgentX "
              << (options.socket.empty() ? std::string("(the system's socket)") : options.socket) << ", polling "
              << devices->size() << " device(s) every " << seconds << " s" << std::endl;
    return QCoreApplication::exec();
}
