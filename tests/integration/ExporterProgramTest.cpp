// velmaren-exporter polling a simulated fleet, checked by promtool and by a real Prometheus server scraping it.
#include "HeadlessPrograms.h"
#include "sim/SimDevice.h"
#include "support/TestApp.h"

#include <QUrl>

namespace vm::test {
namespace {

QString tool(const char* name) { return QStandardPaths::findExecutable(name); }

class ExporterProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApplication();
        if (!built("velmaren-exporter") || !built("velmaren-sim")) GTEST_SKIP() << "the programs are not built";
        port = freeUdpPort();
        ASSERT_NE(port, 0);
    }
    // velmaren-sim --devices N on 127.0.0.2 and up, and the exporter polling them as dev1..devN (plus `extra`).
    void startFleet(int count, QStringList extra = {}) {
        sim = std::make_unique<Started>(builtProgram("velmaren-sim"),
                                        QStringList{"--devices", QString::number(count), "--port", QString::number(port)});
        ASSERT_TRUE(sim->firstLine().contains("devices listening on 127.0.0.2"));
        QStringList args{"--listen", "127.0.0.1:0", "--interval", "0.5"};
        for (int i = 1; i <= count; ++i)
            args << "--device" << QString("dev%1=127.0.0.%2:%3").arg(i).arg(i + 1).arg(port);
        exporter = std::make_unique<Started>(builtProgram("velmaren-exporter"), args + extra);
        const QString line = exporter->firstLine();
        const QRegularExpressionMatch m = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/metrics").match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString() << exporter->errors().toStdString();
        metricsPort = static_cast<std::uint16_t>(m.captured(1).toUInt());
    }
    // The value of one series in the exposition text; NaN when it is not there.
    static double valueOf(const QByteArray& text, const QString& series) {
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith(series.toUtf8() + ' ')) return line.mid(series.size() + 1).toDouble();
        return std::numeric_limits<double>::quiet_NaN();
    }
    QByteArray metricsWhen(const std::function<bool(const QByteArray&)>& ready, int timeoutMs = 10000) {
        QByteArray text;
        waitUntil([&] { return ready(text = httpGet(metricsPort, "/metrics")); }, timeoutMs);
        return text;
    }

    std::uint16_t port = 0, metricsPort = 0;
    std::unique_ptr<Started> sim, exporter;
};

TEST_F(ExporterProgram, MetricsOfEveryDevicePassPromtool) {
    startFleet(3, {"--device", QString("silent=127.0.0.9:%1").arg(port)});
    const QByteArray text = metricsWhen([](const QByteArray& t) {
        return t.contains("velmaren_device_up{device=\"dev3\"} 1") &&
               valueOf(t, "velmaren_poll_failures_total{device=\"silent\",reason=\"timeout\"}") >= 1;
    });
    const sim::SimDevice configured;
    for (int i = 1; i <= 3; ++i) {
        const QString d = QString("device=\"dev%1\"").arg(i);
        EXPECT_EQ(valueOf(text, "velmaren_device_up{" + d + "}"), 1) << i;
        EXPECT_EQ(valueOf(text, "velmaren_demod_locked{channel=\"3\"," + d + ",family=\"s2\"}"), 1) << i;
        EXPECT_NEAR(valueOf(text, "velmaren_demod_input_level_dbm{channel=\"3\"," + d + ",family=\"s2\"}"),
                    configured.boards[2].levelDbm, 3) << i;
        EXPECT_NEAR(valueOf(text, "velmaren_demod_cn_db{channel=\"3\"," + d + ",family=\"s2\"}"),
                    configured.boards[2].cnTenths / 10.0, 1.5) << i;
        EXPECT_TRUE(text.contains(QString("velmaren_device_info{controller_version=\"2.7\"," + d +
                                          ",serial=\"%1\",type=\"KT-3460\"} 1").arg(1233 + i).toUtf8()));
    }
    // The silent device costs its own timeout, never the others': every cycle ends with that timeout.
    EXPECT_GE(valueOf(text, "velmaren_poll_failures_total{device=\"silent\",reason=\"timeout\"}"), 1);
    EXPECT_LT(valueOf(text, "velmaren_poll_cycle_seconds"), 0.45);
    EXPECT_LT(valueOf(text, "velmaren_poll_duration_seconds{device=\"dev1\"}"), 0.1);

    if (tool("promtool").isEmpty()) GTEST_SKIP() << "promtool is not installed";
    const ProgramRun check = runProgram(tool("promtool"), {"check", "metrics"}, {}, text);
    EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    const ProgramRun rules = runProgram(tool("promtool"),
                                        {"check", "rules", QString(VELMAREN_SOURCE_DIR) + "/deploy/prometheus/velmaren-alerts.yml"});
    EXPECT_EQ(rules.status, 0) << rules.out.toStdString() << rules.err.toStdString();
    EXPECT_TRUE(rules.out.contains("SUCCESS: 3 rules found")) << rules.out.toStdString();
}

TEST_F(ExporterProgram, BadCommandLinesAreUsageErrors) {
    for (const QStringList& args : {QStringList{}, QStringList{"--device", "nameless"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--device", "a=127.0.0.3:1"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--interval", "0.1"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--listen", "everywhere"}}) {
        const ProgramRun r = runProgram(builtProgram("velmaren-exporter"), args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.errLines().size(), 1) << r.err.toStdString();
    }
}

// Prometheus's instant query: the result vector, or empty while it has nothing.
QJsonArray query(std::uint16_t port, const QString& promql) {
    const QByteArray body = httpGet(port, "/api/v1/query?query=" + QUrl::toPercentEncoding(promql));
    return QJsonDocument::fromJson(body).object()["data"].toObject()["result"].toArray();
}

TEST_F(ExporterProgram, PrometheusScrapesEveryDeviceAndSeesOneGoDown) {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty()) GTEST_SKIP() << "prometheus is not installed";
    startFleet(3);
    const std::uint16_t webPort = freeTcpPort();
    ASSERT_NE(webPort, 0);
    TempFolder folder;
    folder.write("prometheus.yml", "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                                   "scrape_configs:\n  - job_name: velmaren\n    static_configs:\n"
                                   "      - targets: ['127.0.0.1:" + std::to_string(metricsPort) + "']\n");
    Started server(prometheus, {"--config.file=" + QString::fromStdString(folder.file("prometheus.yml")),
                                "--storage.tsdb.path=" + QString::fromStdString(folder.file("data")),
                                "--web.listen-address=127.0.0.1:" + QString::number(webPort)},
                   folder.path().c_str());

    QJsonArray levels, locks;
    const bool scraped = waitUntil([&] {
        levels = query(webPort, "velmaren_demod_input_level_dbm");
        locks = query(webPort, "velmaren_demod_locked");
        return levels.size() == 6 && locks.size() == 12;
    }, 60000);
    ASSERT_TRUE(scraped) << "levels " << levels.size() << ", locks " << locks.size() << "; prometheus running "
                         << server.running();
    const sim::SimDevice configured;
    std::set<QString> devices;
    for (const QJsonValue& v : levels) {
        const QJsonObject o = v.toObject();
        devices.insert(o["metric"].toObject()["device"].toString());
        const double level = o["value"].toArray()[1].toString().toDouble();
        const int channel = o["metric"].toObject()["channel"].toString().toInt();
        ASSERT_TRUE(channel == 3 || channel == 4);
        EXPECT_NEAR(level, configured.boards[static_cast<std::size_t>(channel - 1)].levelDbm, 3);
    }
    EXPECT_EQ(devices, (std::set<QString>{"dev1", "dev2", "dev3"}));
    for (const QJsonValue& v : locks) EXPECT_EQ(v.toObject()["value"].toArray()[1].toString(), "1");

    sim->send("stop 2\n");
    QJsonArray up;
    const bool down = waitUntil([&] {
        up = query(webPort, "velmaren_device_up{device=\"dev2\"}");
        return up.size() == 1 && up[0].toObject()["value"].toArray()[1].toString() == "0";
    }, 30000);
    EXPECT_TRUE(down);
    const QJsonArray others = query(webPort, "velmaren_device_up{device=~\"dev1|dev3\"} == 1");
    EXPECT_EQ(others.size(), 2);
}

}  // namespace
}  // namespace vm::test
