// Who can reach velmaren-exporter's metrics and how: idle and slow connections that must not hold up scrapes,
// a real Prometheus scraping over TLS with basic authentication, and the warning for serving beyond this host.
#include "ExporterFleet.h"
#include "support/TestApp.h"

#include <QElapsedTimer>

namespace vm::test {
namespace {

// Returns an empty string when the program is not on PATH, which the tests use to decide whether
// to skip.
QString tool(const char* name) { return QStandardPaths::findExecutable(name); }

using ExporterAccess = ExporterFleet;

// "s3cret" for alice, at bcrypt's lowest cost so that every scrape's check stays quick.
const char* const kAliceHash = "$2b$04$PdRjWzVuNtK/qbxwsrT95OcLADvfHHgfYQVyDMZOqNg6/MoEOCy8.";

// Of the 100 connections, the first 50 send nothing and the last 50 send a request head that never
// ends, so none of them completes a request while the scrapes run.
TEST_F(ExporterAccess, IdleAndSlowConnectionsDoNotHoldUpScrapes) {
    startFleet(1);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress("127.0.0.1"), metricsPort);
        ASSERT_TRUE(held.back()->waitForConnected(2000));
        if (i >= 50) held.back()->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // a head never ended
        held.back()->flush();
    }
    int answered = 0;
    for (int i = 0; i < 25; ++i) {
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer a = httpExchange(metricsPort, requestOf("GET", "/metrics"), 1000);
        // A scrape counts only with status 200, the device_up series, and under a second of time
        // taken. An exchange with no answer gives status 0 and does not count.
        answered += a.status == 200 && a.body.contains("velmaren_device_up") && clock.elapsed() < 1000;
    }
    EXPECT_EQ(answered, 25);
}

class ExporterTls : public ExporterFleet {
protected:
    void SetUp() override {
        ExporterFleet::SetUp();
        // The base SetUp skips when the programs are not built. Returning here keeps openssl from
        // running for a test that is already skipped.
        if (IsSkipped()) return;
        if (tool("openssl").isEmpty()) GTEST_SKIP() << "openssl is not installed";
        const ProgramRun made = runProgram(tool("openssl"),
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
             "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", "key.pem", "-out", "cert.pem"},
            QString::fromStdString(folder.path()));
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        folder.write("web.yml", std::string("tls_server_config:\n  cert_file: cert.pem\n  key_file: key.pem\n"
                                            "basic_auth_users:\n  alice: '") + kAliceHash + "'\n");
    }
    // Holds the certificate, key and web.yml, plus Prometheus's config and data in the scrape
    // test, for as long as the fixture lives.
    TempFolder folder;
};

// A scrape job of Prometheus for the exporter, over HTTPS as alice with `password`, trusting our certificate
// only when `trusted`.
std::string scrapeJob(const char* name, std::uint16_t port, const char* password, bool trusted, const std::string& ca) {
    // The YAML is indented to sit under scrape_configs. When the job is untrusted no tls_config is
    // written, so Prometheus has no reason to accept the self-signed certificate.
    std::string job = std::string("  - job_name: ") + name + "\n    scheme: https\n    basic_auth:\n      username: alice\n"
                      "      password: " + password + "\n";
    if (trusted) job += "    tls_config:\n      ca_file: " + ca + "\n";
    return job + "    static_configs:\n      - targets: ['127.0.0.1:" + std::to_string(port) + "']\n";
}

// Three jobs scrape the same exporter: the right password with the certificate trusted, a wrong
// password, and the right password without trusting the certificate.
TEST_F(ExporterTls, PrometheusScrapesOverTlsWithBasicAuthAndIsRefusedOtherwise) {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty()) GTEST_SKIP() << "prometheus is not installed";
    startFleet(1, {"--web.config.file", QString::fromStdString(folder.file("web.yml"))});
    const std::string ca = folder.file("cert.pem");
    folder.write("prometheus.yml", "global:\n  scrape_interval: 1s\nscrape_configs:\n" +
                                       scrapeJob("good", metricsPort, "s3cret", true, ca) +
                                       scrapeJob("wrong_password", metricsPort, "secret", true, ca) +
                                       scrapeJob("untrusted", metricsPort, "s3cret", false, ca));
    const std::uint16_t webPort = freeTcpPort();
    ASSERT_NE(webPort, 0);
    Started server(prometheus, {"--config.file=" + QString::fromStdString(folder.file("prometheus.yml")),
                                "--storage.tsdb.path=" + QString::fromStdString(folder.file("data")),
                                "--web.listen-address=127.0.0.1:" + QString::number(webPort)},
                   folder.path().c_str());

    // Each job's health and last error once all three have been scraped.
    std::map<QString, std::pair<QString, QString>> jobs;
    // The map is cleared on each poll. Targets whose health is still "unknown" are left out, so
    // the wait ends only once every job has been scraped at least once.
    const bool scraped = waitUntil([&] {
        jobs.clear();
        const QByteArray body = httpGet(webPort, "/api/v1/targets");
        for (const QJsonValue& t : QJsonDocument::fromJson(body).object()["data"].toObject()["activeTargets"].toArray()) {
            const QJsonObject o = t.toObject();
            if (o["health"].toString() != "unknown")
                jobs[o["labels"].toObject()["job"].toString()] = {o["health"].toString(), o["lastError"].toString()};
        }
        return jobs.size() == 3;
    }, 60000);
    ASSERT_TRUE(scraped) << jobs.size() << " jobs scraped; prometheus running " << server.running();
    EXPECT_EQ(jobs["good"].first, "up") << jobs["good"].second.toStdString();
    EXPECT_EQ(jobs["wrong_password"].first, "down");
    // Each down job must have failed for its own reason: the wrong password with 401, the
    // untrusted job on the certificate.
    EXPECT_TRUE(jobs["wrong_password"].second.contains("401")) << jobs["wrong_password"].second.toStdString();
    EXPECT_EQ(jobs["untrusted"].first, "down");
    EXPECT_TRUE(jobs["untrusted"].second.contains("certificate")) << jobs["untrusted"].second.toStdString();
    const QJsonArray up = prometheusQuery(webPort, "velmaren_device_up{job=\"good\",device=\"dev1\"}");
    ASSERT_EQ(up.size(), 1);
    // Each query result's value is a [timestamp, value] pair whose value is a string, hence index
    // 1 and toString.
    EXPECT_EQ(up[0].toObject()["value"].toArray()[1].toString(), "1");
}

TEST_F(ExporterTls, PlainHttpGetsNoMetricsFromTheTlsPort) {
    startFleet(1, {"--web.config.file", QString::fromStdString(folder.file("web.yml"))});
    // Plain HTTP sent to the TLS port gets back nothing that parses as an HTTP answer, so the
    // status is 0. The curl checks run only when curl is installed.
    EXPECT_EQ(httpExchange(metricsPort, requestOf("GET", "/metrics")).status, 0);
    if (tool("curl").isEmpty()) return;
    const QString url = QString("https://127.0.0.1:%1/metrics").arg(metricsPort);
    const QString ca = QString::fromStdString(folder.file("cert.pem"));
    // -w prints the status code and the WWW-Authenticate header, and -o /dev/null drops the body.
    const ProgramRun wrong = runProgram(tool("curl"), {"-s", "-o", "/dev/null", "-w", "%{http_code} %header{www-authenticate}",
                                                       "--cacert", ca, "-u", "alice:secret", url});
    EXPECT_EQ(wrong.out, "401 Basic realm=\"velmaren-exporter\", charset=\"UTF-8\"");
    const ProgramRun right = runProgram(tool("curl"), {"-s", "--cacert", ca, "-u", "alice:s3cret", url});
    EXPECT_TRUE(right.out.contains("velmaren_device_up{device=\"dev1\"}")) << right.err.toStdString();
}

// Only inside a network namespace of its own, where nothing can reach it, does the test listen beyond loopback.
TEST_F(ExporterAccess, ServingBeyondThisHostWithoutPasswordsIsWarnedOf) {
    if (tool("unshare").isEmpty() || runProgram(tool("unshare"), {"-n", "true"}).status != 0)
        GTEST_SKIP() << "cannot make a network namespace";
    // The exporter is given no web config, so it serves without authentication on all addresses of
    // the new namespace. `port` is the fixture's UDP port; no simulator is started.
    Started isolated(tool("unshare"), {"-n", builtProgram("velmaren-exporter"), "--listen", "0.0.0.0:0",
                                       "--device", QString("a=127.0.0.2:%1").arg(port)});
    ASSERT_TRUE(isolated.firstLine().startsWith("velmaren-exporter: serving http://0.0.0.0:"));
    QString errors;
    // Standard error is gathered across polls until a whole line has arrived or 5 s pass. The
    // expectations below report what was gathered.
    waitUntil([&] { return (errors += isolated.errors()).contains('\n'); }, 5000);
    EXPECT_TRUE(errors.startsWith("velmaren-exporter: warning: serving 0.0.0.0:")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("without authentication")) << errors.toStdString();
}

}  // namespace
}  // namespace vm::test
