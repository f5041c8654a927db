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
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "programs/ExporterOptions.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <iostream>
#include <string>
#include <variant>

namespace {

using namespace vm::headless;

// Exit statuses: 1 when the HTTP server or the poller cannot start, 2 when the alarm options
// cannot be used.
constexpr int kExitCannotServe = 1;
constexpr int kExitUsageError = 2;

}  // namespace

// The order is alarms, descriptor limit, HTTP server, poller. An error at any step ends the
// program before the event loop starts, and the poll callbacks feed metrics, alarms and the answer
// log.
int main(int argc, char** argv) {
    const vm::programs::OptionsOrExit<vm::programs::ExporterOptions> parsed =
        vm::programs::parseExporterOptions(vm::argumentList(argc, argv));
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const vm::programs::ExporterOptions& options = std::get<vm::programs::ExporterOptions>(parsed);
    const std::vector<DeviceConfig>& devices = options.devices;
    const double seconds = options.intervalSeconds;
    const HostPort& where = options.listen;
    const WebConfig& web = options.web;
    // Made only after the options are read, so help and bad options are answered without Qt
    // starting.
    QCoreApplication app(argc, argv);
    std::string error;

    vm::QtTimerFactory timers;
    SystemTimeSource time;
    const auto alarming = vm::notify::ProgramAlarms::create(
        options.alarms, timers, [&time] { return time.utcMs(); }, "velmaren-exporter",
        [](const std::string& line) { std::cerr << "velmaren-exporter: " + line + "\n" << std::flush; }, &error);
    // A null result means the alarm options were refused; error carries the reason.
    if (!alarming) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitUsageError;
    }

    // Each scrape in progress is a descriptor; the usual soft limit of 1024 would refuse a burst of them long
    // before the hard limit would.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        // The soft limit is raised to the hard one; setrlimit's result is ignored, so a refusal
        // leaves the old limit in place.
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    prometheus::Registry registry;
    ExporterMetrics metrics(registry, devices);
    NotificationMetrics notificationMetrics(registry);
    // Metrics text is built afresh for each request through the callback; BasicAuth is built from
    // the configured users.
    const ExporterPages pages([&metrics] { return metrics.text(); }, BasicAuth(web.users));
    HttpServer server([&pages](const HttpRequest& request) { return pages.answer(request); });
    HttpServerOptions serving;
    serving.listen = where;
    serving.tls = web.tls;
    // The server is started before the poller, so a port that cannot be bound ends the program
    // before any device is polled.
    if (!server.start(serving, &error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    const std::string endpoint = where.address + ":" + std::to_string(server.port());
    if (const auto warning = exposureWarning({where.address, server.port()}, web))
        std::cerr << "velmaren-exporter: " << *warning << std::endl;

    AnswerLog answers(devices);
    vm::QtNetwork network;
    // Truncated to milliseconds: 2 s gives 2000, 0.0005 s gives 0.
    Poller poller(network, timers, time, devices, static_cast<int>(seconds * 1000));
    // Called once per device result; r.index picks the device's name from devices, and a result
    // with no reading reaches the policy as a null pointer.
    poller.onResult = [&metrics, &answers, &alarming, &devices](const PollResult& r) {
        metrics.record(r);
        feedPolicy(alarming->policy(), devices[r.index].name, r.reading ? &*r.reading : nullptr);
        if (const auto line = answers.observe(r)) std::cerr << "velmaren-exporter: " << *line << std::endl;
    };
    // At each cycle's end the dropped counts of the four notification channels are copied into
    // their gauges, then the cycle's length is recorded.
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
    // The first line on standard output; the benchmark reads the metrics port from the
    // ":PORT/metrics" part of it.
    std::cout << "velmaren-exporter: serving " << (web.tls ? "https" : "http") << "://" << endpoint
              << "/metrics, polling " << devices.size() << " device(s) every " << seconds << " s" << std::endl;
    return QCoreApplication::exec();
}
