// velmaren-exporter: polls one or many devices and serves their readings to Prometheus.
#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"
#include "headless/http/ExporterPages.h"
#include "headless/http/HttpServer.h"
#include "headless/http/WebConfig.h"
#include "headless/metrics/AnswerLog.h"
#include "headless/metrics/ExporterMetrics.h"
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

constexpr int kExitCannotServe = 1;

}  // namespace

int main(int argc, char** argv) {
    const vm::programs::OptionsOrExit<vm::programs::ExporterOptions> parsed =
        vm::programs::parseExporterOptions(vm::argumentList(argc, argv));
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const vm::programs::ExporterOptions& options = std::get<vm::programs::ExporterOptions>(parsed);
    const std::vector<DeviceConfig>& devices = options.devices;
    const double seconds = options.intervalSeconds;
    const HostPort& where = options.listen;
    const WebConfig& web = options.web;
    QCoreApplication app(argc, argv);
    std::string error;

    // Each scrape in progress is a descriptor; the usual soft limit of 1024 would refuse a burst of them long
    // before the hard limit would.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    prometheus::Registry registry;
    ExporterMetrics metrics(registry, devices);
    const ExporterPages pages([&metrics] { return metrics.text(); }, BasicAuth(web.users));
    HttpServer server([&pages](const HttpRequest& request) { return pages.answer(request); });
    HttpServerOptions serving;
    serving.listen = where;
    serving.tls = web.tls;
    if (!server.start(serving, &error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    const std::string endpoint = where.address + ":" + std::to_string(server.port());
    if (const auto warning = exposureWarning({where.address, server.port()}, web))
        std::cerr << "velmaren-exporter: " << *warning << std::endl;

    AnswerLog answers(devices);
    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    SystemTimeSource time;
    Poller poller(network, timers, time, devices, static_cast<int>(seconds * 1000));
    poller.onResult = [&metrics, &answers](const PollResult& r) {
        metrics.record(r);
        if (const auto line = answers.observe(r)) std::cerr << "velmaren-exporter: " << *line << std::endl;
    };
    poller.onCycleEnd = [&metrics](double s) { metrics.recordCycle(s); };
    poller.onDiscard = [&metrics](Discard reason) { metrics.recordDiscard(reason); };
    if (!poller.start(&error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    std::cout << "velmaren-exporter: serving " << (web.tls ? "https" : "http") << "://" << endpoint
              << "/metrics, polling " << devices.size() << " device(s) every " << seconds << " s" << std::endl;
    return QCoreApplication::exec();
}
