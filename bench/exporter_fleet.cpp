// One exporter polling 100 simulated devices every 2 s: the poll cycle's length, the exporter's CPU share and
// memory (velmaren-sim --devices 100 and velmaren-exporter as processes on loopback), and the cost of one cycle's
// work in process on the in-memory network. VELMAREN_BENCH_CYCLES sets how many cycles the first one watches.
#include "ProcessUsage.h"
#include "ExporterOnAFleet.h"
#include "headless/Poller.h"
#include "headless/metrics/ExporterMetrics.h"
#include "integration/QtLoop.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Fleet.h"

#include "support/FreeUdpPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

using namespace vm;

// Both benchmarks use this many devices, and the names rack1 to rack100 follow it.
constexpr int kDevices = 100;

using vm::test::freeUdpPort;

// A plain HTTP/1.0 GET, so the server closes the connection after the answer. It reads while
// connected for at most 50 waits of 100 ms, about 5 s, and returns headers and body together; a
// failed connection gives an empty array.
QByteArray metrics(std::uint16_t port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress("127.0.0.1"), port);
    if (!s.waitForConnected(2000)) return {};
    s.write("GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray all;
    for (int i = 0; i < 50 && s.state() == QAbstractSocket::ConnectedState; ++i) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    return all + s.readAll();
}

// The name includes any labels and must be followed by a space; the value runs to the end of the
// line, and -1 means the series was not found.
double metricValue(const QByteArray& text, const QByteArray& name) {
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name + ' ')) return line.mid(name.size() + 1).toDouble();
    return -1;
}

using bench::cpuSeconds;
using bench::residentMiB;

// Watches the real processes for a few cycles and reports the mean and worst cycle length from the
// exporter's own metric, the exporter's CPU share and resident memory, and how many devices were
// up at the last scrape.
void BM_Exporter100DevicesEvery2s(benchmark::State& state) {
    vm::test::ensureQtApplication();
    // The cycle count is at least 2: with the variable unset the default is 3, and a non-number
    // reads as 0 and becomes 2.
    const int cycles = std::max(2, std::atoi(std::getenv("VELMAREN_BENCH_CYCLES") ? std::getenv("VELMAREN_BENCH_CYCLES") : "3"));
    const std::uint16_t port = freeUdpPort();
    bench::ExporterOnAFleet fleet;
    // A returned port of 0 means a process did not start or its first line could not be read, so
    // the benchmark is skipped.
    const std::uint16_t metricsPort = fleet.start(kDevices, port);
    if (metricsPort == 0) {
        state.SkipWithError("the simulator or the exporter did not start");
        return;
    }
    QProcess& exporter = fleet.exporter;
    vm::test::runFor(2500);  // the first cycle, start-up included, is not measured

    double cpu = 0, wall = 0, sum = 0, worst = 0, up = 0, rss = 0;
    int samples = 0;
    // Registered with Iterations(1), so this body runs once.
    for (auto _ : state) {
        const double cpuStart = cpuSeconds(exporter.processId());
        QElapsedTimer clock;
        clock.start();
        for (int c = 0; c < cycles; ++c) {
            vm::test::runFor(2000);
            const QByteArray text = metrics(metricsPort);
            // A missing series counts as -1 and lowers the mean.
            const double cycle = metricValue(text, "velmaren_poll_cycle_seconds");
            sum += cycle;
            worst = std::max(worst, cycle);
            ++samples;
            // Reset on every scrape, so devices_up reports only the last cycle.
            up = 0;
            for (int i = 1; i <= kDevices; ++i)
                up += metricValue(text, "velmaren_device_up{device=\"rack" + QByteArray::number(i) + "\"}") == 1;
        }
        wall = static_cast<double>(clock.elapsed()) / 1000.0;
        // The CPU time used across the measured cycles, as the difference of two /proc readings.
        cpu = cpuSeconds(exporter.processId()) - cpuStart;
        rss = residentMiB(exporter.processId());
    }
    state.counters["cycle_ms_mean"] = 1000 * sum / std::max(1, samples);
    state.counters["cycle_ms_max"] = 1000 * worst;
    // A share of one core, e.g. 0.3 s of CPU over 6 s of wall time gives 5; the floor on wall
    // keeps the division defined.
    state.counters["cpu_share_pct"] = 100 * cpu / std::max(wall, 1e-9);
    state.counters["rss_MiB"] = rss;
    state.counters["devices_up"] = up;
}
BENCHMARK(BM_Exporter100DevicesEvery2s)->Iterations(1)->Unit(benchmark::kSecond);

// Both clocks stay at 0, so only the poll's work and no real timing enters the measurement.
class SteadyTime : public headless::TimeSource {
public:
    std::int64_t utcMs() const override { return 0; }
    std::int64_t steadyUs() const override { return 0; }
};

// The exporter's own work for one cycle: 100 requests, 100 status replies decoded, every series updated.
void BM_PollCycleWork100Devices(benchmark::State& state) {
    // The virtual clock serves as the timer factory of both the fleet and the poller, so replies
    // are delivered only when runPending is called.
    VirtualClock clock;
    FakeNetwork network(clock);
    sim::SimConfig base;
    sim::Fleet fleet(network, clock, base, kDevices);
    fleet.start(nullptr);
    std::vector<headless::DeviceConfig> devices;
    for (std::size_t i = 0; i < fleet.size(); ++i)
        devices.push_back({"rack" + std::to_string(i + 1), fleet.address(i), base.port});
    prometheus::Registry registry;
    headless::ExporterMetrics metrics(registry, devices);
    SteadyTime time;
    headless::Poller poller(network, clock, time, devices, 2000);
    poller.onResult = [&](const headless::PollResult& r) { metrics.record(r); };
    poller.start(nullptr);
    for (auto _ : state) {
        // One cycle: requests are sent, the pending replies delivered and decoded, and every
        // series updated.
        poller.pollNow();
        clock.runPending();
        // network.sent is cleared after each cycle so its contents do not build up over the
        // benchmark's iterations.
        network.sent.clear();
    }
}
BENCHMARK(BM_PollCycleWork100Devices)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs both registered benchmarks.
BENCHMARK_MAIN();
