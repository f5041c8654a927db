/*
 * Turns velmaren-exporter's arguments into ExporterOptions or an exit status. parseExporterOptions
 * fills the file-level commandLine description, and readCommandLine then handles help, version and
 * bad options. It then reads the probe allow-list, the device list, the interval, the listen
 * address, the web configuration and the alarm options, in that order, and returns a usage error
 * on the first one that fails. The PollingOptionSet supplies the options this program shares with
 * the SNMP agent. usageError reads commandLine, so its usage text names this program only after
 * parseExporterOptions has filled it.
 */
#include "programs/ExporterOptions.h"

#include "platform/qt/CommandLine.h"
#include "programs/PollingOptions.h"

#include <string>

namespace vm::programs {
namespace {

using namespace vm::headless;

// Filled anew by each parseExporterOptions call and read by usageError when it prints the usage
// with a message.
vm::CommandLineDescription commandLine;

// Whatever vm::usageError returns is handed back from the parse as the program's exit status.
int usageError(const std::string& message) { return vm::usageError(commandLine, QString::fromStdString(message)); }

// Help text only: it is set as commandLine.details for the help output, and this file parses none
// of it.
const QString kDetails =
    "Endpoints:\n"
    "  /metrics  the readings in Prometheus's text format (GET or HEAD)\n"
    "  /probe    ?target=NAME, ADDR:PORT or ADDR (port 56922): that device read during the scrape, its metrics\n"
    "            with velmaren_probe_success and velmaren_probe_duration_seconds; a target that is no device\n"
    "            of the list and in no --probe-allow network answers 400, and nothing is sent to it\n"
    "  /         a page linking /metrics\n"
    "Any other path answers 404 and any other method 405. The web configuration file (the format the Prometheus\n"
    "exporters share) turns on HTTPS (tls_server_config: cert_file, key_file, min_version, max_version) and basic\n"
    "authentication (basic_auth_users: user: bcrypt hash).\n"
    "\n"
    "A probe waits as long as X-Prometheus-Scrape-Timeout-Seconds allows less 100 ms: tries of 300 ms, up to\n"
    "three, after a try without an answer (one try without the header). With --probe-allow and no device the\n"
    "exporter only probes.\n"
    "\n"
    "Alarms (lock lost, link margin low, device not answering) follow the alarms file (--alarms), or its\n"
    "defaults, and go to the event file (--log), syslog (--syslog or the file), and the webhook and command the\n"
    "file names; velmaren_notifications_dropped_total counts those lost.\n"
    "A device that stops answering, and one that answers again, gets a line on standard error.\n"
    "Listening beyond 127.0.0.0/8 without passwords, or with passwords but without TLS, gives a warning.\n"
    "Exit status: 1 when the server cannot start (address in use, certificate or key unusable) or a UDP port\n"
    "cannot be opened, 2 for a usage error.\n";

}  // namespace

OptionsOrExit<ExporterOptions> parseExporterOptions(const QStringList& args) {
    const PollingOptionSet polling;
    const QCommandLineOption listen("listen", "Address and port of the metrics server (default 127.0.0.1:9820).",
                                   "ADDR:PORT", "127.0.0.1:9820");
    const QCommandLineOption webConfig("web.config.file", "TLS and basic authentication settings (YAML).", "FILE");
    const QCommandLineOption probeAllow("probe-allow", "A network /probe may read devices in, as 127.0.0.0/8 "
                                                       "(repeatable; the devices given are allowed anyway).", "CIDR");
    QCommandLineParser parser;
    commandLine.program = "velmaren-exporter";
    commandLine.summary = "Polls rack devices over KT-Net and serves their readings as Prometheus metrics.";
    commandLine.options = {polling.device, polling.config, polling.interval, listen,       webConfig,
                           polling.alarms, polling.log,    polling.syslog,   probeAllow};
    commandLine.details = kDetails;
    // A value means readCommandLine has already settled the outcome (help, version or a bad
    // option), and the program exits with it.
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, args)) return *exitCode;

    ExporterOptions options;
    std::string error;
    const std::vector<std::string> entries = polling.deviceEntries(parser);
    // Every --probe-allow value must parse as a CIDR network; the first bad one ends the parse
    // with a usage error that names the option.
    for (const QString& text : parser.values(probeAllow)) {
        const auto network = parseCidr(text.toStdString(), &error);
        if (!network) return usageError("--probe-allow: " + error);
        options.probeAllowed.push_back(*network);
    }
    // With an allow-list the exporter may probe only, from an empty device list (the service's file as installed).
    const bool probing = !options.probeAllowed.empty();
    if (!probing || parser.isSet(polling.config) || !entries.empty()) {
        auto devices = deviceList(parser.value(polling.config).toStdString(), entries, &error);
        // deviceList's "no device given" error, matched as a prefix, is tolerated only when an
        // allow-list exists. Any other error, or none given without an allow-list, is a usage
        // error, the latter with a hint.
        const bool none = !devices && error.rfind("no device given", 0) == 0;
        if (!devices && !(probing && none))
            return usageError(none ? "no device given; use --device NAME=ADDR:PORT, --config FILE or --probe-allow CIDR" : error);
        if (devices) options.devices = std::move(*devices);
    }

    const auto seconds = polling.intervalSeconds(parser, &error);
    if (!seconds) return usageError(error);
    options.intervalSeconds = *seconds;
    const auto where = parseHostPort(parser.value(listen).toStdString(), &error);
    if (!where) return usageError("--listen: " + error);
    options.listen = *where;
    // Without --web.config.file, options.web stays default-constructed.
    if (parser.isSet(webConfig)) {
        const auto read = readWebConfig(parser.value(webConfig).toStdString(), &error);
        if (!read) return usageError(error);
        options.web = *read;
    }
    const auto alarming = polling.alarmOptions(parser, &error);
    if (!alarming) return usageError(error);
    options.alarms = *alarming;
    return options;

}

}  // namespace vm::programs
