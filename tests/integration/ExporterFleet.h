// velmaren-exporter from the outside: a simulated fleet on 127.0.0.2 and up, the exporter polling it and serving
// on a free port of 127.0.0.1, raw HTTP exchanges with it, and its exposition text read back as series.
#pragma once

#include "HeadlessPrograms.h"

#include <QRegularExpression>
#include <QUrl>

#include <limits>
#include <map>

namespace vm::test {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    QByteArray head, body;
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ":")) return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

// Sends `request` as it is to 127.0.0.1:port and reads the answer up to the server's close.
inline HttpAnswer httpExchange(std::uint16_t port, const QByteArray& request, int timeoutMs = 5000) {
    QTcpSocket s;
    s.connectToHost(QHostAddress("127.0.0.1"), port);
    if (!s.waitForConnected(2000)) return {};
    s.write(request);
    QByteArray all;
    QElapsedTimer clock;
    clock.start();
    while (s.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        s.waitForReadyRead(50);
        all += s.readAll();
    }
    all += s.readAll();
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (!all.startsWith("HTTP/1.") || end < 0) return {};
    return {all.mid(9, 3).toInt(), all.left(end), all.mid(end + 4)};
}

inline QByteArray requestOf(const QByteArray& method, const QByteArray& path, const QByteArray& extra = {}) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// Every sample line of an exposition text: "name{labels}" -> value.
inline std::map<QString, double> seriesOf(const QByteArray& text) {
    std::map<QString, double> series;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype space = line.lastIndexOf(' ');
        series[QString::fromUtf8(line.left(space))] = line.mid(space + 1).toDouble();
    }
    return series;
}

class ExporterFleet : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApplication();
        if (!built("velmaren-exporter") || !built("velmaren-sim")) GTEST_SKIP() << "the programs are not built";
        port = freeUdpPort();
        ASSERT_NE(port, 0);
    }
    // velmaren-sim --devices N (plus `simArgs`) on 127.0.0.2 and up, and the exporter polling them as dev1..devN
    // (plus `extra`) every half second.
    void startFleet(int count, QStringList extra = {}, QStringList simArgs = {}) {
        sim = std::make_unique<Started>(builtProgram("velmaren-sim"),
                                        QStringList{"--devices", QString::number(count), "--port", QString::number(port)} + simArgs);
        ASSERT_TRUE(sim->firstLine().contains("devices listening on 127.0.0.2"));
        QStringList args{"--listen", "127.0.0.1:0", "--interval", "0.5"};
        for (int i = 1; i <= count; ++i)
            args << "--device" << QString("dev%1=127.0.0.%2:%3").arg(i).arg(i + 1).arg(port);
        exporter = std::make_unique<Started>(builtProgram("velmaren-exporter"), args + extra);
        const QString line = exporter->firstLine();
        const QRegularExpressionMatch m = QRegularExpression("https?://127\\.0\\.0\\.1:(\\d+)/metrics").match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString() << exporter->errors().toStdString();
        metricsPort = static_cast<std::uint16_t>(m.captured(1).toUInt());
    }
    // The value of one series in the exposition text; NaN when it is not there.
    static double valueOf(const QByteArray& text, const QString& series) {
        const auto all = seriesOf(text);
        const auto it = all.find(series);
        return it == all.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }
    QByteArray metricsWhen(const std::function<bool(const QByteArray&)>& ready, int timeoutMs = 10000) {
        QByteArray text;
        waitUntil([&] { return ready(text = httpGet(metricsPort, "/metrics")); }, timeoutMs);
        return text;
    }
    // Standard error of the exporter so far, gathered across calls.
    QString exporterLog() { return log += exporter->errors(); }

    std::uint16_t port = 0, metricsPort = 0;
    std::unique_ptr<Started> sim, exporter;
    QString log;
};

// Prometheus's instant query: the result vector, or empty while it has nothing.
inline QJsonArray prometheusQuery(std::uint16_t port, const QString& promql) {
    const QByteArray body = httpGet(port, "/api/v1/query?query=" + QUrl::toPercentEncoding(promql));
    return QJsonDocument::fromJson(body).object()["data"].toObject()["result"].toArray();
}

}  // namespace vm::test
