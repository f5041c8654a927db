// velmaren-sim --devices N and velmaren-exporter polling them every 2 s, as processes on loopback, for the
// exporter's benchmarks; both are ended when this goes.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vm::bench {

class ExporterOnAFleet {
public:
    ~ExporterOnAFleet() {
        for (QProcess* p : {&exporter, &sim}) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    // Starts both; the port the exporter serves its metrics on, or 0 when either did not start.
    std::uint16_t start(int devices, std::uint16_t port) {
        sim.start(program("velmaren-sim"), {"--devices", QString::number(devices), "--port", QString::number(port)});
        QStringList args{"--listen", "127.0.0.1:0", "--interval", "2"};
        for (int i = 0; i < devices; ++i)
            args << "--device" << QString("rack%1=127.0.0.%2:%3").arg(i + 1).arg(i + 2).arg(port);
        exporter.start(program("velmaren-exporter"), args);
        if (!sim.waitForStarted(5000) || !exporter.waitForStarted(5000) || !exporter.waitForReadyRead(10000)) return 0;
        const auto m = QRegularExpression(":(\\d+)/metrics").match(QString::fromUtf8(exporter.readLine()));
        return static_cast<std::uint16_t>(m.captured(1).toUInt());
    }

    // The same fleet, the exporter polling none of it and reading a device only when /probe asks.
    std::uint16_t startProbing(int devices, std::uint16_t port) {
        sim.start(program("velmaren-sim"), {"--devices", QString::number(devices), "--port", QString::number(port)});
        exporter.start(program("velmaren-exporter"), {"--listen", "127.0.0.1:0", "--probe-allow", "127.0.0.0/8"});
        if (!sim.waitForStarted(5000) || !exporter.waitForStarted(5000) || !exporter.waitForReadyRead(10000)) return 0;
        const auto m = QRegularExpression(":(\\d+)/metrics").match(QString::fromUtf8(exporter.readLine()));
        return static_cast<std::uint16_t>(m.captured(1).toUInt());
    }

    QProcess sim, exporter;

private:
    static QString program(const char* name) { return QString(VELMAREN_BINARY_DIR) + "/" + name; }
};

}  // namespace vm::bench
