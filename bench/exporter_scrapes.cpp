// 1,000 scrapes of velmaren-exporter at once: each one's time from connecting to the end of its answer, median
// and 99th percentile, with velmaren-sim playing the devices on loopback. The argument is the number of devices
// (the size of every answer).
#include "ExporterOnAFleet.h"
#include "integration/QtLoop.h"
#include "support/FreeUdpPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kScrapes = 1000;

using Clock = std::chrono::steady_clock;

struct Scrape {
    int fd = -1;
    bool sent = false, done = false, ok = false;
    std::string answer;
    Clock::time_point started, ended;
};

// Opens every connection at once, sends each request as soon as its connection stands, and reads every answer up
// to the server's close. The times in milliseconds of those that ended with a 200; the rest are not counted.
std::vector<double> scrapeAtOnce(std::uint16_t port, int count) {
    std::vector<Scrape> scrapes(static_cast<std::size_t>(count));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (Scrape& s : scrapes) {
        s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        s.started = Clock::now();
        ::connect(s.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
    std::vector<pollfd> waiting;
    std::vector<Scrape*> waitingFor;
    static char buffer[1 << 20];
    for (std::size_t left = scrapes.size(); left > 0 && Clock::now() < giveUp;) {
        waiting.clear();
        waitingFor.clear();
        for (Scrape& s : scrapes) {
            if (s.done) continue;
            waiting.push_back({s.fd, static_cast<short>(s.sent ? POLLIN : POLLOUT), 0});
            waitingFor.push_back(&s);
        }
        ::poll(waiting.data(), waiting.size(), 100);
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].revents == 0) continue;
            Scrape& s = *waitingFor[i];
            if (!s.sent) {
                s.sent = ::send(s.fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
                if (!s.sent) s.done = true;
            } else {
                const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
                if (n > 0) s.answer.append(buffer, static_cast<std::size_t>(n));
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    s.done = true;
                    s.ok = s.answer.rfind("HTTP/1.1 200 ", 0) == 0;
                    s.ended = Clock::now();
                }
            }
            if (s.done) --left;
        }
    }
    std::vector<double> ms;
    for (Scrape& s : scrapes) {
        if (s.ok) ms.push_back(std::chrono::duration<double, std::milli>(s.ended - s.started).count());
        ::close(s.fd);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return -1;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

void BM_ThousandScrapesAtOnce(benchmark::State& state) {
    vm::test::ensureQtApplication();
    const int devices = static_cast<int>(state.range(0));
    const std::uint16_t port = vm::test::freeUdpPort();
    vm::bench::ExporterOnAFleet fleet;
    const std::uint16_t metricsPort = fleet.start(devices, port);
    if (metricsPort == 0) {
        state.SkipWithError("the simulator or the exporter did not start");
        return;
    }
    vm::test::runFor(1000);  // the first poll cycle has filled the metrics

    std::vector<double> ms;
    for (auto _ : state) ms = scrapeAtOnce(metricsPort, kScrapes);
    state.counters["answered"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = ms.empty() ? -1 : ms.back();
}
BENCHMARK(BM_ThousandScrapesAtOnce)->Arg(3)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
