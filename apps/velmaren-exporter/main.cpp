// velmaren-exporter: polls one or many devices and serves their readings to Prometheus.
#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"
#include "headless/metrics/ExporterMetrics.h"
#include "platform/qt/QtPlatform.h"

#include <prometheus/exposer.h>
#include <prometheus/registry.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace vm::headless;

constexpr int kExitUsage = 2;
constexpr int kExitCannotServe = 1;

int usageError(const std::string& message) {
    std::cerr << "velmaren-exporter: " << message << " (see velmaren-exporter --help)" << std::endl;
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("velmaren-exporter");
    QCoreApplication::setApplicationVersion(VELMAREN_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Polls rack devices over KT-Net and serves their readings as Prometheus metrics on /metrics.");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption device("device", "A device to poll, NAME=ADDR:PORT (repeatable).", "NAME=ADDR:PORT");
    const QCommandLineOption config("config", "A file of devices, one NAME=ADDR:PORT a line ('#' comments).", "FILE");
    const QCommandLineOption interval("interval", "Seconds between polls (default 2).", "S", "2");
    const QCommandLineOption listen("listen", "Address and port of the metrics server (default 127.0.0.1:9820).",
                                    "ADDR:PORT", "127.0.0.1:9820");
    parser.addOptions({device, config, interval, listen});

    if (!parser.parse(QCoreApplication::arguments())) return usageError(parser.errorText().toStdString());
    if (parser.isSet(helpOption)) {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::cout << "velmaren-exporter " << VELMAREN_VERSION << std::endl;
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) return usageError("unexpected argument '" + parser.positionalArguments()[0].toStdString() + "'");

    std::vector<DeviceConfig> devices;
    std::string error;
    if (parser.isSet(config)) {
        QFile file(parser.value(config));
        if (!file.open(QIODevice::ReadOnly)) return usageError("cannot read " + parser.value(config).toStdString());
        const auto fromFile = parseDeviceFile(file.readAll().toStdString(), &error);
        if (!fromFile) return usageError(parser.value(config).toStdString() + ": " + error);
        devices = *fromFile;
    }
    for (const QString& entry : parser.values(device)) {
        const auto d = parseDeviceEntry(entry.toStdString(), &error);
        if (!d) return usageError(error);
        devices.push_back(*d);
    }
    if (devices.empty()) return usageError("no device given; use --device NAME=ADDR:PORT or --config FILE");
    if (!checkDevices(devices, &error)) return usageError(error);

    bool ok = false;
    const double seconds = parser.value(interval).toDouble(&ok);
    if (!ok || seconds < 0.5 || seconds > 3600) return usageError("--interval takes 0.5 to 3600 seconds");
    const auto where = parseHostPort(parser.value(listen).toStdString(), &error);
    if (!where) return usageError("--listen: " + error);

    auto registry = std::make_shared<prometheus::Registry>();
    std::unique_ptr<prometheus::Exposer> exposer;
    try {
        exposer = std::make_unique<prometheus::Exposer>(where->address + ":" + std::to_string(where->port), 1);
    } catch (const std::exception& e) {
        std::cerr << "velmaren-exporter: cannot listen on " << where->address << ":" << where->port << ": " << e.what()
                  << std::endl;
        return kExitCannotServe;
    }
    exposer->RegisterCollectable(registry);

    ExporterMetrics metrics(*registry, devices);
    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    SystemTimeSource time;
    Poller poller(network, timers, time, devices, static_cast<int>(seconds * 1000));
    poller.onResult = [&metrics](const PollResult& r) { metrics.record(r); };
    poller.onCycleEnd = [&metrics](double s) { metrics.recordCycle(s); };
    if (!poller.start(&error)) {
        std::cerr << "velmaren-exporter: " << error << std::endl;
        return kExitCannotServe;
    }
    const std::vector<int> ports = exposer->GetListeningPorts();
    std::cout << "velmaren-exporter: serving http://" << where->address << ":" << (ports.empty() ? where->port : ports[0])
              << "/metrics, polling " << devices.size() << " device(s) every " << seconds << " s" << std::endl;
    return QCoreApplication::exec();
}
