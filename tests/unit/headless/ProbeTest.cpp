// /probe without a device: which targets a scrape may name, the read's budget from the scrape timeout, the query
// as scrapers encode it, the page's answers, and a server that keeps answering while a probe waits.
#include "headless/ProbeTargets.h"
#include "headless/Prober.h"
#include "headless/http/HttpServer.h"
#include "headless/http/ProbePage.h"
#include "headless/http/RequestHead.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace vm::headless {
namespace {

TEST(ProbeTargets, OnlyTheDevicesAndTheAllowedNetworks) {
    std::vector<Cidr> allowed;
    for (const char* text : {"127.0.0.0/8", "192.0.2.16/28"}) allowed.push_back(*parseCidr(text, nullptr));
    const ProbeTargets targets({{"rack1", "10.123.13.5", 56922}}, allowed);
    // A null name means the target is refused. An accepted target keeps the device's name when it
    // is the device, otherwise its address:port, and a bare address takes port 56922. Ports 0 and
    // 70000 are refused, and so is the host name localhost.
    const struct {
        const char* target;
        const char* name;  // nullptr: refused
        const char* address;
        int port;
    } cases[] = {
        {"rack1", "rack1", "10.123.13.5", 56922},
        {"10.123.13.5:56922", "rack1", "10.123.13.5", 56922},
        {"10.123.13.5:56923", nullptr, "", 0},  // the device's address, another port: not the device
        {"10.123.13.6:56922", nullptr, "", 0},
        {"127.0.0.2:50123", "127.0.0.2:50123", "127.0.0.2", 50123},
        {"127.0.0.2", "127.0.0.2:56922", "127.0.0.2", 56922},
        {"192.0.2.31:1", "192.0.2.31:1", "192.0.2.31", 1},
        {"192.0.2.32:1", nullptr, "", 0},
        {"127.0.0.2:0", nullptr, "", 0},
        {"127.0.0.2:70000", nullptr, "", 0},
        {"rack2", nullptr, "", 0},
        {"localhost:56922", nullptr, "", 0},
        {"", nullptr, "", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto device = targets.resolve(c.target, &error);
        ASSERT_EQ(device.has_value(), c.name != nullptr) << c.target;
        if (!device) {
            // Every refusal must carry an error text.
            EXPECT_FALSE(error.empty()) << c.target;
            continue;
        }
        EXPECT_EQ(device->name, c.name);
        EXPECT_EQ(device->address, c.address);
        EXPECT_EQ(device->port, c.port);
    }
    // Refused: host bits set below the prefix, a prefix over 32, three octets, an empty prefix,
    // and a non-numeric address.
    for (const char* bad : {"127.0.0.1/8", "127.0.0.0/33", "127.0.0/8", "127.0.0.0/", "x/8"})
        EXPECT_FALSE(parseCidr(bad, nullptr)) << bad;
    // A /0 prefix contains any address.
    EXPECT_TRUE(parseCidr("0.0.0.0/0", nullptr)->contains(0xC0000201));
}

TEST(ProbeBudget, TriesThatFitTheScrapeTimeout) {
    // Each case is the scrape-timeout header in seconds, with the expected try length and count.
    // Empty, zero, negative, non-numeric, suffixed and infinite values fall back to one 300 ms
    // try. 0.5 s fits one try but 0.7 s fits two, and 10 s gives three. Below one try's length the
    // try itself shrinks: 0.25 s gives 150 ms and 0.05 s gives 20 ms.
    const struct {
        const char* header;
        int tryMs, tries;
    } cases[] = {
        {"", 300, 1}, {"10", 300, 3}, {"0.5", 300, 1}, {"0.7", 300, 2}, {"0.25", 150, 1},
        {"0.05", 20, 1}, {"0", 300, 1}, {"-3", 300, 1}, {"abc", 300, 1}, {"1.5s", 300, 1}, {"inf", 300, 1},
    };
    for (const auto& c : cases) {
        const ProbeBudget b = probeBudget(c.header);
        EXPECT_EQ(b.tryMs, c.tryMs) << c.header;
        EXPECT_EQ(b.tries, c.tries) << c.header;
    }
}

TEST(ProbeQuery, TargetAsScrapersEncodeIt) {
    // Scrapers send the colon as %3A and a space as +. A missing value, a name without =, a
    // repeated target or a broken escape each give no target.
    const struct {
        const char* query;
        std::optional<std::string> target;
    } cases[] = {
        {"target=127.0.0.2%3A50123", "127.0.0.2:50123"}, {"module=x&target=rack1", "rack1"},
        {"target=a+b", "a b"}, {"", std::nullopt}, {"target", std::nullopt},
        {"target=a&target=b", std::nullopt}, {"target=%zz", std::nullopt}, {"target=%4", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(queryValue(c.query, "target"), c.target) << c.query;
    // The header name arrives in lower case, and its value is kept as text for probeBudget to
    // judge.
    const RequestHead head = readRequestHead(
        "GET /probe?target=rack1 HTTP/1.1\r\nx-prometheus-scrape-timeout-seconds: 10\r\n\r\n");
    EXPECT_EQ(head.request.path, "/probe");
    EXPECT_EQ(head.request.query, "target=rack1");
    EXPECT_EQ(head.request.scrapeTimeout, "10");
}

TEST(ProbePage, RefusesBeforeReadingAndAnswersWithTheRead) {
    std::vector<std::string> read;
    // The read callback records each device with its try count and calls done at once with
    // NoAnswer, so every page answer here arrives before answer returns.
    const ProbePage page(ProbeTargets({{"rack1", "127.0.0.2", 50123}}, {}),
                         [&read](const DeviceConfig& d, ProbeBudget budget, const ProbePage::Done& done) {
                             read.push_back(d.name + " " + std::to_string(budget.tries));
                             PollResult silent;
                             silent.exchange.outcome = Outcome::NoAnswer;
                             done(silent);
                         });
    // Cases cover a target outside the list with no allowed networks, no target at all, a method
    // other than GET, and a silent device, which still gets 200 with probe_success 0.
    const struct {
        const char* method;
        const char* query;
        int status;
        const char* inBody;
    } cases[] = {
        {"GET", "target=127.0.0.3:50123", 400, "not in the device list"},
        {"GET", "", 400, "Give one target"},
        {"POST", "target=rack1", 405, "Method not allowed"},
        {"GET", "target=rack1", 200, "velmaren_probe_success 0\n"},
    };
    for (const auto& c : cases) {
        HttpRequest request{c.method, "/probe", ""};
        request.query = c.query;
        // A ten-second timeout gives three tries, the 3 recorded for rack1 below.
        request.scrapeTimeout = "10";
        std::optional<HttpResponse> answer;
        page.answer(request, [&answer](HttpResponse r) { answer = r; });
        ASSERT_TRUE(answer) << c.query;
        EXPECT_EQ(answer->status, c.status) << c.query;
        EXPECT_NE(answer->body->find(c.inBody), std::string::npos) << *answer->body;
    }
    EXPECT_EQ(read, std::vector<std::string>{"rack1 3"});  // nothing read for the refused ones
}

TEST(ProbePage, AnAnsweringDeviceIsItsMetricsAndTheProbesSeries) {
    PollResult answered;
    answered.exchange.outcome = Outcome::Answered;
    // Channels are numbered by hand; only channel 1 is given a lock and a C/N.
    answered.reading = StatusReading{};
    for (int ch = 1; ch <= 4; ++ch) answered.reading->demods[static_cast<std::size_t>(ch - 1)].channel = ch;
    answered.reading->demods[0].locked = true;
    answered.reading->demods[0].cnDb = 8.8;
    // 0.0125 is the probe's duration in seconds, written out as velmaren_probe_duration_seconds.
    const std::string text = probeText({"rack1", "127.0.0.2", 50123}, answered, 0.0125);
    // Labels appear in name order, and a default-built reading's family shows as qpsk.
    for (const char* line : {"velmaren_probe_success 1\n", "velmaren_probe_duration_seconds 0.0125\n",
                             "velmaren_device_up{device=\"rack1\"} 1\n",
                             "velmaren_demod_cn_db{channel=\"1\",device=\"rack1\",family=\"qpsk\"} 8.8\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    // Series that belong to the polling loop are left out of a probe's page.
    for (const char* absent : {"velmaren_poll_cycle_seconds", "velmaren_replies_discarded_total"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// Sends one bare GET over TCP to the loopback port. It reads until the server closes, an error
// occurs, or the 5 s receive timeout runs out. Returns what came back, which is empty if
// connecting failed or nothing arrived.
std::string get(std::uint16_t port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string all;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        // MSG_NOSIGNAL on the send makes writing to a closed connection an error rather than a
        // SIGPIPE.
        const std::string request = "GET " + path + " HTTP/1.1\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        // recv returning zero means the server closed the connection, which ends the answer.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return all;
}

// One worker and answers that wait: the worker goes on to the next request, and each waiting one gets its own
// answer when it comes, from another thread, in whatever order.
TEST(DeferredAnswers, AWaitingPageHoldsNoWorker) {
    std::mutex mutex;
    std::vector<std::pair<std::string, HttpServer::Reply>> waiting;
    // Paths other than /slow are answered at once. /slow requests are parked with their query
    // under the mutex, and the handler returns without answering them.
    HttpServer server(HttpServer::DeferringHandler([&](const HttpRequest& r, HttpServer::Reply reply) {
        if (r.path != "/slow") return reply(textResponse(200, "quick"));
        const std::lock_guard lock(mutex);
        waiting.emplace_back(r.query, std::move(reply));
    }));
    HttpServerOptions options;
    options.listen = {"127.0.0.1", 0};
    // With a single worker, a parked request that held it would keep the /metrics request below
    // from being served.
    options.workers = 1;
    std::string error;
    ASSERT_TRUE(server.start(options, &error)) << error;
    std::vector<std::future<std::string>> slow;
    for (int i = 0; i < 3; ++i)
        slow.push_back(std::async(std::launch::async, get, server.port(), "/slow?" + std::to_string(i)));
    // Polls up to 200 times at 10 ms, about 2 s, for the handler to have parked count requests.
    const auto allWaiting = [&](std::size_t count) {
        for (int i = 0; i < 200; ++i) {
            {
                const std::lock_guard lock(mutex);
                if (waiting.size() == count) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(allWaiting(3));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(get(server.port(), "/metrics").find("\r\n\r\nquick"), std::string::npos);
    // A quick answer within 500 ms shows the worker was free while three requests waited.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    std::thread answering([&] {
        const std::lock_guard lock(mutex);
        // Answers go out in reverse arrival order from a thread of the test's own, yet each must
        // reach its own connection.
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) it->second(textResponse(200, "slow " + it->first));
        // The 500 must not replace the 200 already sent, as the check for 200 OK below shows.
        waiting.back().second(textResponse(500, "twice"));  // a second answer is dropped
    });
    answering.join();
    for (int i = 0; i < 3; ++i) {
        const std::string answer = slow[static_cast<std::size_t>(i)].get();
        // Each client, matched by the index in its query, gets 200 and its own body.
        EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer;
        EXPECT_NE(answer.find("\r\n\r\nslow " + std::to_string(i)), std::string::npos) << answer;
    }
    // An answer that comes after the server stopped finds it gone and closes its connection.
    auto late = std::async(std::launch::async, get, server.port(), "/slow?late");
    // Four requests are parked now, with the late one last, so waiting.back() holds its reply.
    ASSERT_TRUE(allWaiting(4));
    server.stop();
    waiting.back().second(textResponse(200, "too late"));
    // The client sees the connection closed with nothing sent, so get returns an empty string.
    EXPECT_EQ(late.get(), "");
}

}  // namespace
}  // namespace vm::headless
