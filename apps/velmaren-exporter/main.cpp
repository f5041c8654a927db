// velmaren-exporter: polls one or many devices and serves their readings to Prometheus.
#include "headless/AlarmFeed.h"
#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"
#include "headless/http/ExporterPages.h"
#include "headless/http/HttpServer.h"
#include "headless/http/WebConfig.h"
#include "headless/metrics/AnswerLog.h"
#include "headless/metrics/ExporterMetrics.h"
#include "headless/metrics/NotificationMetrics.h"
#include "notify/ProgramAlarms.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

#include <iostream>
#include <string>

namespace {

using namespace vm::headless;

constexpr int kExitCannotServe = 1;

vm::CommandLineDescription commandLine;

int usageError(const std::string& message) { return vm::usageError(commandLine, QString::fromStdString(message)); }

const QString kDetails =
    "Endpoints:\n"
    "  /metrics  the readings in Prometheus's text format (GET or HEAD)\n"
    "  /         a page linking /metrics\n"
    "Any other path answers 404 and any other method 405. The web configuration file (the format the Prometheus\n"
    "exporters share) turns on HTTPS (tls_server_config: cert_file, key_file, min_version, max_version) and basic\n"
    "authentication (basic_auth_users: user: bcrypt hash).\n"
    "\n"
    "Alarms (lock lost, link margin low, device not answering) follow the alarms file (--alarms), or its\n"
    "defaults, and go to the event file (--log), syslog (--syslog or the file), and the webhook and command the\n"
    "file names; velmaren_notifications_dropped_total counts those lost.\n"
    "A device that stops answering, and one that answers again, gets a line on standard error.\n"
    "Listening beyond 127.0.0.0/8 without passwords, or with passwords but without TLS, gives a warning.\n"
    "Exit status: 1 when the server cannot start (address in use, certificate or key unusable) or a UDP port\n"
    "cannot be opened, 2 for a usage error.\n";

}  // namespace

int main(int argc, char** argv) {
    const QCommandLineOption device("device", "A device to poll, NAME=ADDR:PORT (repeatable).", "NAME=ADDR:PORT");
    const QCommandLineOption config("config", "A file of devices, one NAME=ADDR:PORT a line ('#' comments).", "FILE");
    const QCommandLineOption interval("interval", "Seconds between polls (default 2).", "S", "2");
    const QCommandLineOption listen("listen", "Address and port of the metrics server (default 127.0.0.1:9820).",
                                   "ADDR:PORT", "127.0.0.1:9820");
    const QCommandLineOption webConfig("web.config.file", "TLS and basic authentication settings (YAML).", "FILE");
    const QCommandLineOption alarms("alarms", "Alarm thresholds, delays and notifications (an alarms file).", "FILE");
    const QCommandLineOption log("log", "Append alarm events to FILE as JSON Lines.", "FILE");
    const QCommandLineOption syslog("syslog", "Alarm events to syslog, facility user, daemon or local0..local7.",
                                    "FACILITY");
    QCommandLineParser parser;
    commandLine.program = "velmaren-exporter";
    commandLine.summary = "Polls rack devices over KT-Net and serves their readings as Prometheus metrics.";
    commandLine.options = {device, config, interval, listen, webConfig, alarms, log, syslog};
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
    const auto list = deviceList(file, entries, &error);
    if (!list) return usageError(error);
    const std::vector<DeviceConfig>& devices = *list;

    bool ok = false;
    const double seconds = parser.value(interval).toDouble(&ok);
    if (!ok || seconds < 0.5 || seconds > 3600) return usageError("--interval takes 0.5 to 3600 seconds");
    const auto where = parseHostPort(parser.value(listen).toStdString(), &error);
    if (!where) return usageError("--listen: " + error);
    WebConfig web;
    if (parser.isSet(webConfig)) {
        const auto read = readWebConfig(parser.value(webConfig).toStdString(), &error);
        if (!read) return usageError(error);
        web = *read;
    }

    vm::QtTimerFactory timers;
    SystemTimeSource time;
    const vm::notify::AlarmOptions alarmOptions{parser.value(alarms).toStdString(), parser.value(syslog).toStdString(),
                                                parser.value(log).toStdString()};
    const auto alarming = vm::notify::ProgramAlarms::create(
        alarmOptions, timers, [&time] { return time.utcMs(); }, "velmaren-exporter",
        [](const std::string& line) { std::cerr << "velmaren-exporter: " + line + "\n" << std::flush; }, &error);
    if (!alarming) return usageError(error);

    // Each scrape in progress is a descriptor; the usual soft limit of 1024 would refuse a burst of them long
    // before the hard limit would.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    prometheus::Registry registry;
    ExporterMetrics metrics(registry, devices);
    NotificationMetrics notificationMetrics(registry);
    const ExporterPages pages([&metrics] { return metrics.text(); }, BasicAuth(web.users));
    HttpServer server([&pages](const HttpRequest& request) { return pages.answer(request); });
    HttpServerOptions serving;
    serving.listen = *where;
    serving.tls = web.tls;
    if (!server.start(serving, &error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    const std::string endpoint = where->address + ":" + std::to_string(server.port());
    if (const auto warning = exposureWarning({where->address, server.port()}, web))
        std::cerr << "velmaren-exporter: " << *warning << std::endl;

    AnswerLog answers(devices);
    vm::QtNetwork network;
    Poller poller(network, timers, time, devices, static_cast<int>(seconds * 1000));
    poller.onResult = [&metrics, &answers, &alarming, &devices](const PollResult& r) {
        metrics.record(r);
        feedPolicy(alarming->policy(), devices[r.index].name, r.reading ? &*r.reading : nullptr);
        if (const auto line = answers.observe(r)) std::cerr << "velmaren-exporter: " << *line << std::endl;
    };
    poller.onCycleEnd = [&metrics, &notificationMetrics, &alarming](double s) {
        const vm::notify::DroppedCounts lost = alarming->notifications().dropped();
        notificationMetrics.setDropped("file", lost.file);
        notificationMetrics.setDropped("syslog", lost.syslog);
        notificationMetrics.setDropped("webhook", lost.webhook);
        notificationMetrics.setDropped("command", lost.command);
        metrics.recordCycle(s);
    };
    poller.onDiscard = [&metrics](Discard reason) { metrics.recordDiscard(reason); };
    if (!poller.start(&error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    std::cout << "velmaren-exporter: serving " << (web.tls ? "https" : "http") << "://" << endpoint
              << "/metrics, polling " << devices.size() << " device(s) every " << seconds << " s" << std::endl;
    return QCoreApplication::exec();
}
