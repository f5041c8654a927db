/*
 * Turns velmaren-snmp-agent's arguments into SnmpAgentOptions or an exit status. As in the
 * exporter's parser, the file-level commandLine description is filled before readCommandLine, so
 * that usageError prints this program's usage. It then reads the devices, the interval, the AgentX
 * socket and the alarm options, stopping at the first usage error. There is no probe-only mode, so
 * a device list is always required.
 */
#include "programs/SnmpAgentOptions.h"

#include "platform/qt/CommandLine.h"
#include "programs/PollingOptions.h"

namespace vm::programs {
namespace {

// Filled by parseSnmpAgentOptions and read by usageError.
vm::CommandLineDescription commandLine;

int usageError(const std::string& message) { return vm::usageError(commandLine, QString::fromStdString(message)); }

// Help text only, shown as the details of the usage output.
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
    const PollingOptionSet polling;
    const QCommandLineOption socket("agentx-socket",
                                    "The master agent's AgentX socket: a path, unix:PATH or tcp:ADDR:PORT\n"
                                    "(default the system's, /var/agentx/master).",
                                    "ADDR");
    QCommandLineParser parser;
    commandLine.program = "velmaren-snmp-agent";
    commandLine.summary = "Polls rack devices over KT-Net and serves them to snmpd as an AgentX subagent.";
    commandLine.options = {polling.device, polling.config, polling.interval, socket,
                           polling.alarms, polling.log,    polling.syslog};
    commandLine.details = kDetails;
    // A value here is the exit status readCommandLine settled on (help, version or a bad option).
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, args)) return *exitCode;

    SnmpAgentOptions options;
    std::string error;
    // Any deviceList failure ends the parse, including the "no device given" error that the
    // exporter tolerates when probing.
    auto devices = headless::deviceList(parser.value(polling.config).toStdString(), polling.deviceEntries(parser), &error);
    if (!devices) return usageError(error);
    options.devices = std::move(*devices);

    const auto seconds = polling.intervalSeconds(parser, &error);
    if (!seconds) return usageError(error);
    options.intervalSeconds = *seconds;
    // An unset option leaves agentxSocket empty, which means the default. A value given but empty
    // is refused, because it could not be told apart from that default.
    if (parser.isSet(socket)) {
        options.agentxSocket = parser.value(socket).toStdString();
        if (options.agentxSocket.empty()) return usageError("--agentx-socket is empty");
    }
    const auto alarming = polling.alarmOptions(parser, &error);
    if (!alarming) return usageError(error);
    options.alarms = *alarming;
    return options;
}

}  // namespace vm::programs
