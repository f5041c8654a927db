// The simulator under a flood of requests on real loopback UDP, and the cost of one status reply.
#include "link/Requests.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Simulator.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace vm;

// A plain POSIX UDP socket behind the simulator's Network interface; datagrams are delivered by pump().
class PosixSocket : public DatagramSocket {
public:
    // Closing on destruction releases the descriptor even if the caller never calls close().
    ~PosixSocket() override { close(); }
    // A second bind on an open socket returns true without rebinding, so a new address or port is
    // ignored. The 4 MiB receive buffer (4 << 20 = 4194304 bytes) lets a window of datagrams queue
    // up between pumps.
    bool bind(const std::string& localAddress, std::uint16_t port, std::string* error) override {
        if (fd_ >= 0) return true;
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int one = 1, big = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        // An empty address binds to every local interface.
        sockaddr_in a = address(localAddress.empty() ? "0.0.0.0" : localAddress, port);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (error) *error = "bind failed";
            // Closing on failure leaves fd_ at -1, so isBound() reports false and a later bind can
            // try again.
            close();
            return false;
        }
        return true;
    }
    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool isBound() const override { return fd_ >= 0; }
    // With port 0 at bind, the kernel picks the port; getsockname is how the chosen number is read
    // back.
    std::uint16_t localPort() const override {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    bool sendTo(const Bytes& data, const std::string& to, std::uint16_t port, std::string*) override {
        sockaddr_in a = address(to, port);
        return ::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) ==
               static_cast<ssize_t>(data.size());
    }
    // Waits up to `timeoutMs` for datagrams and hands over all that are there; returns how many.
    int pump(int timeoutMs) {
        // Only the first datagram is waited for; the loop below then reads without blocking until
        // recvfrom fails with nothing queued, so one call drains the queue. A timeout or poll
        // error returns 0.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return 0;
        int n = 0;
        std::vector<std::uint8_t> buf(kMaxDatagramSize);
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            // A datagram longer than kMaxDatagramSize is cut to the buffer size by recvfrom.
            const ssize_t got = ::recvfrom(fd_, buf.data(), buf.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
            if (got < 0) return n;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            // Datagrams are counted even when no onDatagram handler is set.
            ++n;
            if (onDatagram) onDatagram(Datagram{Bytes(buf.begin(), buf.begin() + got), text, ntohs(from.sin_port)});
        }
    }

private:
    // If the text is not a dotted IPv4 address, inet_pton leaves the zeroed address, 0.0.0.0.
    static sockaddr_in address(const std::string& text, std::uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, text.c_str(), &a.sin_addr);
        return a;
    }
    int fd_ = -1;
};

// Raw pointers to every created socket are kept so the benchmark can pump them, while ownership
// goes to the caller; a pointer dangles once its socket is destroyed.
class PosixNetwork : public Network {
public:
    std::unique_ptr<DatagramSocket> createSocket() override {
        auto s = std::make_unique<PosixSocket>();
        sockets.push_back(s.get());
        return s;
    }
    std::vector<PosixSocket*> sockets;
};

// Each iteration sends 10000 requests, at most 32 in flight. 10000 = 312 × 32 + 16, so the last
// window holds 16.
constexpr int kFlood = 10000;
constexpr int kWindow = 32;

void SimulatorFlood(benchmark::State& state) {
    VirtualClock clock;
    PosixNetwork network;
    sim::SimConfig config;
    config.port = 0;  // any free port on 127.0.0.2
    sim::Simulator simulator(network, clock, config);
    std::string error;
    if (!simulator.start(&error)) {
        state.SkipWithError(("simulator: " + error).c_str());
        return;
    }
    // The simulator's socket is the first one the network created during start().
    PosixSocket* simSocket = network.sockets.front();
    PosixSocket program;
    program.bind("127.0.0.1", 0, &error);
    int replies = 0;
    program.onDatagram = [&replies](const Datagram&) { ++replies; };

    Bytes records(1000, 0);
    // A 1000-byte record block for loadData, zero except its first two bytes.
    records[0] = 5, records[1] = 0x15;
    // Request k is mix[k % 8], so the eight requests repeat in this order across the flood.
    const std::vector<Bytes> mix = {requests::query(),         requests::readData(),
                                    requests::setOutputStep1(8), requests::setOutputStep2(8),
                                    requests::enableOn(),      requests::loadData(records),
                                    requests::enableOff(),     requests::readData()};
    std::int64_t total = 0;
    for (auto _ : state) {
        replies = 0;
        // Flow control: send one window, then pump until every request sent so far has a reply
        // before sending the next window.
        for (int sent = 0; sent < kFlood;) {
            const int batch = std::min(kWindow, kFlood - sent);
            for (int i = 0; i < batch; ++i)
                program.sendTo(mix[static_cast<std::size_t>(sent + i) % mix.size()], "127.0.0.2", simulator.port(), nullptr);
            const int expected = sent + batch;
            while (replies < expected) {
                // pump(0) hands the simulator only what has already arrived. program.pump(1000)
                // then waits up to a second; receiving nothing in that second counts as a lost
                // reply.
                simSocket->pump(0);
                if (program.pump(1000) == 0 && replies < expected) {
                    state.SkipWithError("a reply was lost");
                    return;
                }
            }
            sent += batch;
        }
        // total accumulates across iterations because the simulator and its counters live for the
        // whole benchmark.
        total += kFlood;
    }
    // Nothing lost and nothing forgotten: every request counted, the last settings still in place.
    if (simulator.counters.datagrams != total || simulator.counters.replies != total ||
        simulator.device.outputSelector != 8 || simulator.device.recordsApplied == 0)
        state.SkipWithError("the simulator lost track of its state");
    // kIsRate divides the request count by the elapsed real time.
    state.counters["requests_per_second"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(SimulatorFlood)->Unit(benchmark::kMillisecond)->UseRealTime();

void StatusReplyBuild(benchmark::State& state) {
    // One device with four slots, alternating QPSK and S2. Only building the status reply is
    // timed.
    sim::SimDevice device({sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::Qpsk, sim::SlotFamily::S2});
    for (auto _ : state) benchmark::DoNotOptimize(device.statusReply());
}
BENCHMARK(StatusReplyBuild);

}  // namespace
BENCHMARK_MAIN();
