// velmaren-exporter's /probe from the outside: simulated devices read during the scrape, targets outside the
// allow-list refused before anything is sent, silent devices that hold up nobody else, and a real Prometheus
// probing three devices through the relabelling example of deploy/prometheus.
#include "ExporterFleet.h"
#include "support/TestApp.h"

#include <QFile>

#include <future>

namespace vm::test {
namespace {

using ProbeProgram = ExporterFleet;

QString tool(const char* name) { return QStandardPaths::findExecutable(name); }

QByteArray probePath(const QString& target) { return "/probe?target=" + QUrl::toPercentEncoding(target); }

// A probe-only exporter (no device polled) and two simulators logging every request: one inside the allowed
// network, one outside it. The one outside never hears from the exporter.
TEST_F(ProbeProgram, OnlyAllowedTargetsAreReadAndOthersAnswer400) {
    Started inside(builtProgram("velmaren-sim"), {"--bind", "127.0.0.2", "--port", QString::number(port), "-v"});
    Started outside(builtProgram("velmaren-sim"), {"--bind", "127.0.0.9", "--port", QString::number(port), "-v"});
    ASSERT_TRUE(inside.firstLine().contains("listening on 127.0.0.2"));
    ASSERT_TRUE(outside.firstLine().contains("listening on 127.0.0.9"));
    exporter = std::make_unique<Started>(builtProgram("velmaren-exporter"),
                                         QStringList{"--listen", "127.0.0.1:0", "--probe-allow", "127.0.0.0/30"});
    const QRegularExpressionMatch m = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)/metrics and /probe, polling no device")
                                          .match(exporter->firstLine());
    ASSERT_TRUE(m.hasMatch()) << exporter->errors().toStdString();
    metricsPort = static_cast<std::uint16_t>(m.captured(1).toUInt());

    const QString at = ":" + QString::number(port);
    const struct {
        QString target;
        int status;
    } cases[] = {
        {"127.0.0.9" + at, 400}, {"127.0.0.4" + at, 400}, {"10.123.13.5" + at, 400}, {"localhost" + at, 400},
        {"127.0.0.2" + at, 200},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = httpExchange(metricsPort, requestOf("GET", probePath(c.target)));
        EXPECT_EQ(answer.status, c.status) << c.target.toStdString() << ": " << answer.body.toStdString();
        if (c.status == 200) {
            EXPECT_EQ(valueOf(answer.body, "velmaren_probe_success"), 1) << answer.body.toStdString();
            EXPECT_EQ(valueOf(answer.body, "velmaren_demod_locked{channel=\"3\",device=\"127.0.0.2" + at + "\",family=\"s2\"}"), 1);
            EXPECT_LT(valueOf(answer.body, "velmaren_probe_duration_seconds"), 0.1);
        }
    }
    // The simulator's log has a line per request: the allowed device had one read, the other nothing.
    runFor(400);
    const auto requestLines = [](Started& sim) { return sim.output().count("read-data"); };
    EXPECT_GE(requestLines(inside), 1);
    EXPECT_EQ(requestLines(outside), 0);
    EXPECT_FALSE(httpGet(metricsPort, "/metrics").isEmpty());  // an exporter without devices still serves /metrics
}

// Twenty probes of a silent device wait out their tries at once, more than the server has workers; a probe of a
// device that answers, and /metrics, are answered meanwhile as quickly as ever.
TEST_F(ProbeProgram, ASilentDeviceFailsOnlyItsOwnProbes) {
    startFleet(3, {"--probe-allow", "127.0.0.0/8"});
    sim->send("stop 2\n");
    ASSERT_TRUE(sim->firstLine().startsWith("stopped 2"));
    const QString at = ":" + QString::number(port);
    std::vector<std::future<HttpAnswer>> silent;
    for (int i = 0; i < 20; ++i)
        silent.push_back(std::async(std::launch::async, [this, at] {
            return httpExchange(metricsPort, requestOf("GET", probePath("127.0.0.3" + at),
                                                       "X-Prometheus-Scrape-Timeout-Seconds: 2\r\n"));
        }));
    runFor(100);
    QElapsedTimer clock;
    clock.start();
    const HttpAnswer byName = httpExchange(metricsPort, requestOf("GET", "/probe?target=dev1"));
    const HttpAnswer byAddress = httpExchange(metricsPort, requestOf("GET", probePath("127.0.0.4" + at)));
    const HttpAnswer metrics = httpExchange(metricsPort, requestOf("GET", "/metrics"));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(valueOf(byName.body, "velmaren_probe_success"), 1) << byName.body.toStdString();
    EXPECT_EQ(valueOf(byAddress.body, "velmaren_probe_success"), 1);
    EXPECT_EQ(valueOf(byAddress.body, "velmaren_device_up{device=\"dev3\"}"), 1);  // the configured device's name
    EXPECT_EQ(metrics.status, 200);
    for (auto& f : silent) {
        const HttpAnswer a = f.get();
        ASSERT_EQ(a.status, 200);
        EXPECT_EQ(valueOf(a.body, "velmaren_probe_success"), 0);
        EXPECT_EQ(valueOf(a.body, "velmaren_device_up{device=\"dev2\"}"), 0);
        // Two seconds less the answer's 100 ms hold six tries' worth, of which three are taken.
        EXPECT_NEAR(valueOf(a.body, "velmaren_probe_duration_seconds"), 0.9, 0.25);
    }
    // Without the header, one try.
    const HttpAnswer once = httpExchange(metricsPort, requestOf("GET", probePath("127.0.0.3" + at)));
    EXPECT_NEAR(valueOf(once.body, "velmaren_probe_duration_seconds"), 0.3, 0.15);
}

TEST_F(ProbeProgram, PrometheusProbesEachTargetThroughTheRelabellingExample) {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty()) GTEST_SKIP() << "prometheus is not installed";
    startFleet(3, {"--probe-allow", "127.0.0.0/8"});
    const std::uint16_t webPort = freeTcpPort();
    ASSERT_NE(webPort, 0);
    TempFolder folder;
    QFile example(QString(VELMAREN_SOURCE_DIR) + "/deploy/prometheus/prometheus-probe.yml.example");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // The example as it is, with this test's exporter and a quicker pace.
    QString config = QString::fromUtf8(example.readAll());
    for (const auto& [from, to] : {std::pair<QString, QString>{"127.0.0.1:9820", QString("127.0.0.1:%1").arg(metricsPort)},
                                   {"scrape_interval: 15s", "scrape_interval: 1s"},
                                   {"evaluation_interval: 15s", "evaluation_interval: 1s"},
                                   {"scrape_timeout: 5s", "scrape_timeout: 1s"},
                                   {"refresh_interval: 1m", "refresh_interval: 1s"},
                                   {"rule_files:\n  - velmaren-alerts.yml\n", ""}}) {
        ASSERT_TRUE(config.contains(from)) << from.toStdString();
        config.replace(from, to);
    }
    folder.write("prometheus.yml", config.toStdString());
    std::string targets;
    for (int i = 2; i <= 4; ++i) targets += "- targets: ['127.0.0." + std::to_string(i) + ":" + std::to_string(port) + "']\n";
    folder.write("velmaren-probe-targets.yml", targets);
    const ProgramRun check = runProgram(tool("promtool"), {"check", "config", QString::fromStdString(folder.file("prometheus.yml"))});
    EXPECT_EQ(check.status, 0) << check.out.toStdString() << check.err.toStdString();
    Started server(prometheus, {"--config.file=" + QString::fromStdString(folder.file("prometheus.yml")),
                                "--storage.tsdb.path=" + QString::fromStdString(folder.file("data")),
                                "--web.listen-address=127.0.0.1:" + QString::number(webPort)},
                   folder.path().c_str());

    const auto successes = [&] {
        std::map<QString, QString> byInstance;
        for (const QJsonValue& v : prometheusQuery(webPort, "velmaren_probe_success"))
            byInstance[v.toObject()["metric"].toObject()["instance"].toString()] = v.toObject()["value"].toArray()[1].toString();
        return byInstance;
    };
    const QString at = ":" + QString::number(port);
    const std::map<QString, QString> allUp{{"127.0.0.2" + at, "1"}, {"127.0.0.3" + at, "1"}, {"127.0.0.4" + at, "1"}};
    std::map<QString, QString> seen;
    EXPECT_TRUE(waitUntil([&] { return (seen = successes()) == allUp; }, 60000)) << seen.size() << " " << server.running();
    // The probes carry the device's own series, labelled with the configured name.
    EXPECT_EQ(prometheusQuery(webPort, "velmaren_demod_locked{instance=\"127.0.0.3" + at + "\",device=\"dev2\"}").size(), 4);

    sim->send("stop 2\n");
    const std::map<QString, QString> oneDown{{"127.0.0.2" + at, "1"}, {"127.0.0.3" + at, "0"}, {"127.0.0.4" + at, "1"}};
    EXPECT_TRUE(waitUntil([&] { return (seen = successes()) == oneDown; }, 30000))
        << seen["127.0.0.2" + at].toStdString() << seen["127.0.0.3" + at].toStdString() << seen["127.0.0.4" + at].toStdString();
    // Every scrape itself went through, the silent device's too: its probe says what failed.
    const QJsonArray health = prometheusQuery(webPort, "up{job=\"velmaren_probe\"} == 1");
    EXPECT_EQ(health.size(), 3);
}

}  // namespace
}  // namespace vm::test
