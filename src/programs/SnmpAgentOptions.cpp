#include "programs/SnmpAgentOptions.h"

#include "platform/qt/CommandLine.h"

namespace vm::programs {
namespace {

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

}  // namespace

OptionsOrExit<SnmpAgentOptions> parseSnmpAgentOptions(const QStringList& args) {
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
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, args)) return *exitCode;

    SnmpAgentOptions options;
    std::string error;
    std::vector<std::string> entries;
    for (const QString& entry : parser.values(device)) entries.push_back(entry.toStdString());
    auto devices = headless::deviceList(parser.value(config).toStdString(), entries, &error);
    if (!devices) return usageError(error);
    options.devices = std::move(*devices);

    bool ok = false;
    options.intervalSeconds = parser.value(interval).toDouble(&ok);
    if (!ok || options.intervalSeconds < 0.5 || options.intervalSeconds > 3600)
        return usageError("--interval takes 0.5 to 3600 seconds");
    if (parser.isSet(socket)) {
        options.agentxSocket = parser.value(socket).toStdString();
        if (options.agentxSocket.empty()) return usageError("--agentx-socket is empty");
    }
    const auto alarming = notify::readAlarmOptions(parser.value(alarms).toStdString(), parser.value(syslog).toStdString(),
                                                   parser.value(log).toStdString(), &error);
    if (!alarming) return usageError(error);
    options.alarms = *alarming;
    return options;
}

}  // namespace vm::programs
