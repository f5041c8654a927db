// velmaren-exporter polling a simulated fleet: its HTTP paths and methods, its log of devices going silent, the
// series it keeps and drops, checked by promtool and by a real Prometheus server scraping it.
#include "ExporterFleet.h"
#include "sim/SimDevice.h"
#include "status/LinkMargin.h"
#include "support/TestApp.h"

#include <QFile>

namespace vm::test {
namespace {

QString tool(const char* name) { return QStandardPaths::findExecutable(name); }

using ExporterProgram = ExporterFleet;

TEST_F(ExporterProgram, MetricsOfEveryDevicePassPromtool) {
    startFleet(3, {"--device", QString("silent=127.0.0.9:%1").arg(port)});
    const QByteArray text = metricsWhen([](const QByteArray& t) {
        return t.contains("velmaren_device_up{device=\"dev1\"} 1") && t.contains("velmaren_device_up{device=\"dev2\"} 1") &&
               t.contains("velmaren_device_up{device=\"dev3\"} 1") &&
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
    // Tenths of a dB read as tenths and the margin in hundredths: no binary tail such as 8.800000000000001.
    const QRegularExpression tenths("^velmaren_demod_cn_db\\{.*\\} -?\\d+(\\.\\d)?$");
    const QRegularExpression hundredths("^velmaren_demod_(margin|required_cn)_db\\{.*\\} -?\\d+(\\.\\d\\d?)?$");
    int margins = 0;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("velmaren_demod_cn_db{")) {
            EXPECT_TRUE(tenths.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
        }
        if (line.startsWith("velmaren_demod_margin_db{") || line.startsWith("velmaren_demod_required_cn_db{")) {
            ++margins;
            EXPECT_TRUE(hundredths.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
        }
    }
    EXPECT_EQ(margins, 3 * 4 * 2);
    // Margin and C/N come from the same reading: the margin is the C/N less the figure the board's code needs.
    for (int i = 1; i <= 3; ++i) {
        const QString labels = QString("{channel=\"4\",device=\"dev%1\",family=\"s2\"}").arg(i);
        const double required = *status::requiredS2CnDb(configured.boards[3].modcod, false);
        EXPECT_EQ(valueOf(text, "velmaren_demod_required_cn_db" + labels), required) << i;
        EXPECT_NEAR(valueOf(text, "velmaren_demod_margin_db" + labels),
                    valueOf(text, "velmaren_demod_cn_db" + labels) - required, 0.006) << i;
    }

    if (tool("promtool").isEmpty()) GTEST_SKIP() << "promtool is not installed";
    const ProgramRun check = runProgram(tool("promtool"), {"check", "metrics"}, {}, text);
    EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    const ProgramRun rules = runProgram(tool("promtool"),
                                        {"check", "rules", QString(VELMAREN_SOURCE_DIR) + "/deploy/prometheus/velmaren-alerts.yml"});
    EXPECT_EQ(rules.status, 0) << rules.out.toStdString() << rules.err.toStdString();
    EXPECT_TRUE(rules.out.contains("SUCCESS: 5 rules found")) << rules.out.toStdString();
    for (const char* example : {"prometheus.yml.example", "prometheus-probe.yml.example"}) {
        const ProgramRun config = runProgram(tool("promtool"),
                                             {"check", "config", QString(VELMAREN_SOURCE_DIR) + "/deploy/prometheus/" + example});
        EXPECT_EQ(config.status, 0) << example << config.out.toStdString() << config.err.toStdString();
    }
}

// The dashboard and the alert rules ask only for series the exporter serves, so that a renamed metric cannot leave a
// panel empty or a rule silent; the dashboard is JSON Grafana can load, with its margin panel.
TEST_F(ExporterProgram, DashboardAndAlertRulesNameOnlyServedSeries) {
    startFleet(1);
    const QByteArray text = metricsWhen([](const QByteArray& t) { return t.contains("velmaren_demod_margin_db{"); });
    std::set<QString> served;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("# TYPE ")) served.insert(QString::fromUtf8(line.split(' ').value(2)));

    const auto read = [](const char* path) {
        QFile file(QString(VELMAREN_SOURCE_DIR) + path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll();
    };
    QJsonParseError error;
    const QJsonDocument dashboard = QJsonDocument::fromJson(read("/deploy/grafana/velmaren-dashboard.json"), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QString asked = QString::fromUtf8(read("/deploy/prometheus/velmaren-alerts.yml"));
    bool marginPanel = false;
    for (const QJsonValue& panel : dashboard["panels"].toArray())
        for (const QJsonValue& target : panel["targets"].toArray()) {
            asked += target["expr"].toString() + "\n";
            marginPanel = marginPanel || target["expr"].toString().startsWith("velmaren_demod_margin_db{");
        }
    EXPECT_TRUE(marginPanel);
    int names = 0;
    for (auto it = QRegularExpression("velmaren_[a-z_]+").globalMatch(asked); it.hasNext(); ++names) {
        const QString name = it.next().captured();
        EXPECT_TRUE(served.count(name)) << name.toStdString();
    }
    EXPECT_GE(names, 10);
}

TEST_F(ExporterProgram, OnlyMetricsAndTheHomePageAnswerAndOnlyToGetAndHead) {
    startFleet(1);
    const struct {
        QByteArray method, path;
        int status;
        QByteArray contentType;
    } cases[] = {
        {"GET", "/metrics", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {"HEAD", "/metrics", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {"GET", "/", 200, "text/html; charset=utf-8"},
        {"HEAD", "/", 200, "text/html; charset=utf-8"},
        {"GET", "/metricsx", 404, "text/plain; charset=utf-8"},
        {"HEAD", "/favicon.ico", 404, "text/plain; charset=utf-8"},
        {"POST", "/metrics", 405, "text/plain; charset=utf-8"},
        {"PUT", "/", 405, "text/plain; charset=utf-8"},
        {"DELETE", "/metrics", 405, "text/plain; charset=utf-8"},
    };
    for (const auto& c : cases) {
        const HttpAnswer a = httpExchange(metricsPort, requestOf(c.method, c.path, "Content-Length: 0\r\n"));
        const std::string what = (c.method + " " + c.path).toStdString();
        EXPECT_EQ(a.status, c.status) << what;
        EXPECT_EQ(a.header("Content-Type"), c.contentType) << what;
        EXPECT_EQ(a.header("Allow"), c.status == 405 ? "GET, HEAD" : "") << what;
        // HEAD: the length GET would have, and no body.
        const HttpAnswer get = httpExchange(metricsPort, requestOf("GET", c.path));
        if (c.method == "HEAD") {
            EXPECT_TRUE(a.body.isEmpty()) << what;
            if (c.path == "/") {
                EXPECT_EQ(a.header("Content-Length"), QByteArray::number(get.body.size()));
            }
        } else {
            EXPECT_EQ(a.header("Content-Length"), QByteArray::number(a.body.size())) << what;
        }
    }
    EXPECT_TRUE(httpExchange(metricsPort, requestOf("GET", "/")).body.contains("<a href=\"metrics\">"));
    EXPECT_EQ(httpExchange(metricsPort, "BREW /pot HTCPCP/1.0\r\n\r\n").status, 400);
}

TEST_F(ExporterProgram, APortInUseIsOneLineAndExitOne) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress("127.0.0.1"), 0));
    const QString where = QString("127.0.0.1:%1").arg(taken.serverPort());
    const ProgramRun r = runProgram(builtProgram("velmaren-exporter"),
                                    {"--device", QString("a=127.0.0.2:%1").arg(port), "--listen", where});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmaren-exporter: cannot listen on " + where + ": address in use\n");
}

TEST_F(ExporterProgram, BadCommandLinesAreUsageErrors) {
    for (const QStringList& args : {QStringList{}, QStringList{"--device", "nameless"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--device", "a=127.0.0.3:1"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--interval", "0.1"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--listen", "everywhere"},
                                    QStringList{"--device", "a=127.0.0.2:1", "--web.config.file", "/nonexistent.yml"},
                                    QStringList{"--no-such-option"}, QStringList{"stray"}}) {
        const ProgramRun r = runProgram(builtProgram("velmaren-exporter"), args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        const QStringList lines = r.errLines();
        ASSERT_EQ(lines.size(), 3) << r.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("velmaren-exporter: ")) << r.err.toStdString();
        EXPECT_EQ(lines[1], "Usage: velmaren-exporter [options]");
        EXPECT_EQ(lines[2], "Try 'velmaren-exporter --help'.");
    }
    const ProgramRun help = runProgram(builtProgram("velmaren-exporter"), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: velmaren-exporter [options]\n")) << help.out.toStdString();
    for (const char* line : {"  -h, --help ", "  --version ", "  --web.config.file FILE ", "  /metrics "})
        EXPECT_TRUE(help.out.contains(line)) << line;
}

// A device going silent: one line when it stops, one when it answers again, and not one per failed poll; every
// demodulator series of it gone meanwhile, not only the two an earlier check looked at.
TEST_F(ExporterProgram, ADeviceThatStopsAnsweringIsLoggedOnceAndLeavesNoDemodulatorSeries) {
    startFleet(2, {"--device", QString("silent=127.0.0.9:%1").arg(port)});
    metricsWhen([](const QByteArray& t) { return t.contains("velmaren_device_up{device=\"dev2\"} 1"); });
    sim->send("stop 2\n");
    const QString down = QString("velmaren-exporter: device dev2 (127.0.0.3:%1) is not answering: timeout").arg(port);
    ASSERT_TRUE(waitUntil([&] { return exporterLog().contains(down); }, 10000)) << log.toStdString();
    runFor(1500);  // three more failed polls
    // dev1 answering the same poll: a loaded machine may make it miss one now and then.
    const QByteArray text = metricsWhen([](const QByteArray& t) {
        return t.contains("velmaren_device_up{device=\"dev2\"} 0") && t.contains("velmaren_device_up{device=\"dev1\"} 1");
    });
    for (const auto& [series, value] : seriesOf(text)) {
        const bool demodulator = series.startsWith("velmaren_demod_");
        EXPECT_FALSE(demodulator && series.contains("device=\"dev2\"")) << series.toStdString();
        EXPECT_FALSE(demodulator && series.contains("device=\"silent\"")) << series.toStdString();
    }
    EXPECT_EQ(valueOf(text, "velmaren_demod_locked{channel=\"1\",device=\"dev1\",family=\"qpsk\"}"), 1);

    sim->send("start 2\n");
    const QString up = QString("velmaren-exporter: device dev2 (127.0.0.3:%1) answers again").arg(port);
    ASSERT_TRUE(waitUntil([&] { return exporterLog().contains(up); }, 10000)) << log.toStdString();
    // One line per change: a device silent from the start once, and each device's lines alternate between not
    // answering and answering again (a loaded machine may make a device miss a poll now and then).
    const QStringList lines = exporterLog().split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.filter("device silent "),
              QStringList{QString("velmaren-exporter: device silent (127.0.0.9:%1) is not answering: timeout").arg(port)});
    for (const char* name : {"dev1", "dev2"}) {
        const QStringList mine = lines.filter(QString("device %1 ").arg(name));
        for (qsizetype i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i].contains("is not answering"), i % 2 == 0) << mine.join('\n').toStdString();
    }
    EXPECT_TRUE(lines.contains(down)) << log.toStdString();
    const QStringList dev2 = lines.filter("device dev2 ");
    EXPECT_GT(dev2.indexOf(up), dev2.indexOf(down)) << log.toStdString();
}

// Error ratio, C/N and margin of an unlocked demodulator are no measurement: across both families and every
// device, they exist exactly where the demodulator is locked.
TEST_F(ExporterProgram, ErrorRatioCarrierToNoiseAndMarginExistOnlyForLockedDemodulators) {
    startFleet(2, {}, {"--lose-lock", "2:1:1000000"});
    // Both devices answered the same poll (a loaded machine may make one miss a poll now and then).
    const QByteArray text = metricsWhen([](const QByteArray& t) {
        return t.contains("velmaren_device_up{device=\"dev1\"} 1") && t.contains("velmaren_device_up{device=\"dev2\"} 1");
    });
    const auto all = seriesOf(text);
    int locked = 0;
    for (const auto& [series, value] : all) {
        if (!series.startsWith("velmaren_demod_locked{")) continue;
        const QString labels = series.mid(series.indexOf('{'));
        locked += value == 1;
        EXPECT_EQ(value == 1, series.contains("channel=\"2\"") == false) << series.toStdString();
        // The simulator's boards all carry codes with a reference figure: a margin wherever there is lock.
        for (const char* family : {"velmaren_demod_ber", "velmaren_demod_cn_db", "velmaren_demod_margin_db",
                                   "velmaren_demod_required_cn_db"})
            EXPECT_EQ(all.count(family + labels), value == 1 ? 1u : 0u) << family << labels.toStdString();
    }
    EXPECT_EQ(locked, 6);
    for (const auto& [series, value] : all) {
        if (series.startsWith("velmaren_demod_ber{") || series.startsWith("velmaren_demod_cn_db{") ||
            series.startsWith("velmaren_demod_margin_db{")) {
            EXPECT_EQ(all.count("velmaren_demod_locked" + series.mid(series.indexOf('{'))), 1u) << series.toStdString();
        }
    }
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
        levels = prometheusQuery(webPort, "velmaren_demod_input_level_dbm");
        locks = prometheusQuery(webPort, "velmaren_demod_locked");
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
        up = prometheusQuery(webPort, "velmaren_device_up{device=\"dev2\"}");
        return up.size() == 1 && up[0].toObject()["value"].toArray()[1].toString() == "0";
    }, 30000);
    EXPECT_TRUE(down);
    // The other two stay up (on a loaded machine one may miss a single poll: it is up again at the next).
    QJsonArray others;
    waitUntil([&] {
        others = prometheusQuery(webPort, "velmaren_device_up{device=~\"dev1|dev3\"} == 1");
        return others.size() == 2;
    }, 10000);
    EXPECT_EQ(others.size(), 2);
    // Prometheus read every line of the text: its own scrape health says so.
    const QJsonArray health = prometheusQuery(webPort, "up{job=\"velmaren\"}");
    ASSERT_EQ(health.size(), 1);
    EXPECT_EQ(health[0].toObject()["value"].toArray()[1].toString(), "1");
}

// Replies the exporter must not believe: after the poll's 300 ms, and from another port of the device's address.
// The device is down, each reply is counted as discarded by its reason, and nothing of it is shown.
TEST_F(ExporterProgram, RepliesThatAreNotTheAnswerAreCountedAndNeverShown) {
    for (const auto& [fault, reason] : {std::pair{"late", "late"}, std::pair{"other-port", "source"}}) {
        startFleet(1, {}, {"--fault", fault, "--late-ms", "400", "--fault-on", "read-data"});
        const QString discarded = QString("velmaren_replies_discarded_total{reason=\"%1\"}").arg(reason);
        const QString timeouts = "velmaren_poll_failures_total{device=\"dev1\",reason=\"timeout\"}";
        const QByteArray text =
            metricsWhen([&](const QByteArray& t) { return valueOf(t, discarded) >= 2 && valueOf(t, timeouts) >= 2; });
        EXPECT_GE(valueOf(text, discarded), 2) << fault << "\n" << text.toStdString();
        EXPECT_EQ(valueOf(text, "velmaren_device_up{device=\"dev1\"}"), 0) << fault;
        EXPECT_GE(valueOf(text, timeouts), 2) << fault;
        for (const auto& [series, value] : seriesOf(text))
            EXPECT_FALSE(series.startsWith("velmaren_demod_")) << fault << ": " << series.toStdString();
        exporter.reset();
        sim.reset();
    }
}

}  // namespace
}  // namespace vm::test
