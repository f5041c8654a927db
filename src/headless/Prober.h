// Status reads of single devices on demand, for the exporter's /probe: each with its own client and a budget of
// tries, on the device port's link the poller uses when it polls that port (two sockets on one port would split
// the replies between them).
#pragma once

#include "headless/DeviceClient.h"
#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace vm::headless {

// How long a probe may wait: tries of up to 300 ms each, after a try without an answer.
struct ProbeBudget {
    int tryMs = kResponseTimeoutMs;
    int tries = 1;
};
inline constexpr int kMaxProbeTries = 3;

// The budget within X-Prometheus-Scrape-Timeout-Seconds as sent (one 300 ms try without it): as many tries as fit
// into it, up to three, less 100 ms for the answer to reach Prometheus in time.
ProbeBudget probeBudget(const std::string& scrapeTimeout);

class Prober {
public:
    // `sharedLink` gives the link another part of the program already holds for a port, or nullptr.
    Prober(Network& network, TimerFactory& timers, const TimeSource& time,
           std::function<Link*(std::uint16_t port)> sharedLink);
    ~Prober();
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;

    using Done = std::function<void(const PollResult&)>;
    // Reads `device` once or more within `budget`; `done` is called once, from the event loop.
    void probe(const DeviceConfig& device, ProbeBudget budget, Done done);
    std::size_t inFlight() const { return runs_.size(); }

    // Each datagram on a link of the prober's own not taken as a reply.
    std::function<void(Discard)> onDiscard;

private:
    struct Run;
    Link* linkFor(std::uint16_t port, std::string* error);
    void attempt(std::list<Run>::iterator run);

    Network& network_;
    TimerFactory& timers_;
    const TimeSource& time_;
    std::function<Link*(std::uint16_t)> sharedLink_;
    std::map<std::uint16_t, std::unique_ptr<Link>> links_;
    std::list<Run> runs_;
    std::list<Run> ended_;  // freed at the next probe: a client is not destroyed inside its own callback
};

}  // namespace vm::headless
