// One exporter probed for 100 simulated devices every 2 s, as Prometheus's multi-target scrapes would: each round
// the 100 scrapes of /probe at once (the worst case; Prometheus spreads them over the interval), with each probe's
// duration as the exporter measures it and as the scraper waits for it, and the exporter's CPU share and memory.
// VELMAREN_BENCH_ROUNDS sets the number of rounds.
#include "ProcessUsage.h"
#include "ExporterOnAFleet.h"
#include "integration/QtLoop.h"
#include "support/FreeUdpPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace vm;

constexpr int kTargets = 100;

using bench::cpuSeconds;
using bench::residentMiB;

// Returns the value on the first line of the metrics text that starts with the name and a space;
// for example, "velmaren_probe_success 1" gives 1. Returns -1 when no line matches, so the caller
// counts a failed probe and records a negative duration.
double valueIn(const QByteArray& text, const QByteArray& name) {
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name + ' ')) return line.mid(name.size() + 1).toDouble();
    return -1;
}

// One scrape's socket, its raw HTTP answer as it arrives, and the time from starting to connect
// until the exporter closes the connection; waitedSeconds stays -1 until disconnected fires.
struct Probe {
    std::unique_ptr<QTcpSocket> socket;
    QByteArray answer;
    QElapsedTimer clock;
    double waitedSeconds = -1;
};

// The 100 scrapes of one round, all at once on this event loop; the probes as answered.
std::vector<Probe> probeRound(std::uint16_t metricsPort, std::uint16_t devicePort) {
    // The vector is built at its full size before any lambda captures a Probe by reference, so
    // those references stay valid while the sockets run.
    std::vector<Probe> probes(kTargets);
    for (int i = 0; i < kTargets; ++i) {
        Probe& p = probes[static_cast<std::size_t>(i)];
        p.socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = p.socket.get();
        const QByteArray target = "127.0.0." + QByteArray::number(i + 2) + "%3A" + QByteArray::number(devicePort);
        QObject::connect(s, &QTcpSocket::connected, [s, target] {
            s->write("GET /probe?target=" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "X-Prometheus-Scrape-Timeout-Seconds: 1\r\n\r\n");
        });
        QObject::connect(s, &QTcpSocket::readyRead, [&p] { p.answer += p.socket->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [&p] { p.waitedSeconds = p.clock.nsecsElapsed() / 1e9; });
        p.clock.start();
        s->connectToHost(QHostAddress("127.0.0.1"), metricsPort);
    }
    // Waits up to 5 s for every connection to close; any probe still open then comes back with
    // waitedSeconds of -1.
    vm::test::waitUntil([&] {
        return std::all_of(probes.begin(), probes.end(), [](const Probe& p) { return p.waitedSeconds >= 0; });
    }, 5000);
    return probes;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    // Takes the element at the floor of q times the last index, without interpolation: for 100
    // values, q = 0.99 gives index 98 and q = 1.0 gives the maximum.
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

void BM_Probe100TargetsEvery2s(benchmark::State& state) {
    vm::test::ensureQtApplication();
    const char* roundsText = std::getenv("VELMAREN_BENCH_ROUNDS");
    // A missing, zero or non-numeric value still gives one round.
    const int rounds = std::max(1, std::atoi(roundsText ? roundsText : "3"));
    const std::uint16_t port = vm::test::freeUdpPort();
    bench::ExporterOnAFleet fleet;
    const std::uint16_t metricsPort = fleet.startProbing(kTargets, port);
    if (metricsPort == 0) {
        state.SkipWithError("the simulator or the exporter did not start");
        return;
    }
    vm::test::runFor(500);
    probeRound(metricsPort, port);  // the first round opens the exporter's socket: not measured

    std::vector<double> probeSeconds, waitedSeconds;
    double cpu = 0, wall = 0, rss = 0, successes = 0;
    // With Iterations(1) the body runs once, so cpu, wall and rss describe the single pass over
    // all rounds.
    for (auto _ : state) {
        const double cpuStart = cpuSeconds(fleet.exporter.processId());
        QElapsedTimer clock;
        clock.start();
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer round;
            round.start();
            for (const Probe& p : probeRound(metricsPort, port)) {
                // The metrics text begins after the blank line that ends the HTTP headers.
                successes += valueIn(p.answer.mid(p.answer.indexOf("\r\n\r\n") + 4), "velmaren_probe_success") == 1;
                probeSeconds.push_back(valueIn(p.answer.mid(p.answer.indexOf("\r\n\r\n") + 4), "velmaren_probe_duration_seconds"));
                waitedSeconds.push_back(p.waitedSeconds);
            }
            // Waits in the event loop for what is left of the 2 s interval, so the exporter keeps
            // being served; a round longer than 2 s starts the next one at once.
            vm::test::runFor(static_cast<int>(std::max<qint64>(0, 2000 - round.elapsed())));
        }
        wall = static_cast<double>(clock.elapsed()) / 1000.0;
        cpu = cpuSeconds(fleet.exporter.processId()) - cpuStart;
        rss = residentMiB(fleet.exporter.processId());
    }
    state.counters["probe_ms_median"] = 1000 * quantile(probeSeconds, 0.5);
    state.counters["probe_ms_p99"] = 1000 * quantile(probeSeconds, 0.99);
    state.counters["probe_ms_max"] = 1000 * quantile(probeSeconds, 1.0);
    state.counters["scrape_ms_median"] = 1000 * quantile(waitedSeconds, 0.5);
    state.counters["scrape_ms_max"] = 1000 * quantile(waitedSeconds, 1.0);
    // Divides by at least 1, so a run with no probes gives 0 rather than a division by zero.
    state.counters["success_pct"] = 100 * successes / std::max<double>(1, static_cast<double>(probeSeconds.size()));
    // The exporter's CPU seconds over the wall seconds of all rounds; for example, 0.4 s over 6 s
    // gives about 6.7 %.
    state.counters["cpu_share_pct"] = 100 * cpu / std::max(wall, 1e-9);
    state.counters["rss_MiB"] = rss;
}
BENCHMARK(BM_Probe100TargetsEvery2s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
