/*
 * Runs on-demand status reads of single devices. probe() gets a link for the device's port: the
 * one sharedLink_ returns, else the prober's own link for that port, kept in links_. It then
 * queues a Run holding a fresh DeviceClient and its tries, and starts attempt(). attempt() reads
 * status and, from the reply callback, either tries again after no answer or builds the
 * PollResult. It then moves the Run from runs_ to ended_ and calls done. ended_ is emptied only at
 * the next probe(), or when the prober is destroyed.
 */
#include "headless/Prober.h"

#include "headless/Operations.h"

#include <algorithm>
#include <cmath>

namespace vm::headless {

// One probe in flight. triesLeft counts the tries still allowed, and startedUs is the steady time
// at probe(), so durationSeconds covers every try.
struct Prober::Run {
    std::unique_ptr<DeviceClient> client;
    int triesLeft = 1;
    std::int64_t startedUs = 0;
    Done done;
};

// Example with 300 ms tries: "1" gives 900 ms, so three tries of 300 ms. "0.5" gives 400 ms, so
// one try of 300 ms. "0.05" gives -50 ms, raised to the 20 ms floor, so one try of 20 ms.
ProbeBudget probeBudget(const std::string& scrapeTimeout) {
    constexpr double kAnswerMs = 100;
    ProbeBudget budget;
    if (scrapeTimeout.empty()) return budget;
    double seconds = 0;
    try {
        std::size_t used = 0;
        seconds = std::stod(scrapeTimeout, &used);
        // Trailing text such as "10s", infinities, NaN, zero or negative values keep the default
        // budget.
        if (used != scrapeTimeout.size() || !std::isfinite(seconds) || seconds <= 0) return budget;
    } catch (const std::exception&) {
        // std::stod throws for text that is no number or out of double range.
        return budget;
    }
    const double ms = std::max(seconds * 1000 - kAnswerMs, 20.0);
    budget.tryMs = static_cast<int>(std::min<double>(kResponseTimeoutMs, ms));
    budget.tries = std::clamp(static_cast<int>(ms / kResponseTimeoutMs), 1, kMaxProbeTries);
    return budget;
}

Prober::Prober(Network& network, TimerFactory& timers, const TimeSource& time,
               std::function<Link*(std::uint16_t)> sharedLink)
    : network_(network), timers_(timers), time_(time), sharedLink_(std::move(sharedLink)) {}

Prober::~Prober() {
    ended_.clear();
    runs_.clear();
}

Link* Prober::linkFor(std::uint16_t port, std::string* error) {
    // A port some other part already holds is reused, so that port's replies reach one socket.
    if (Link* shared = sharedLink_ ? sharedLink_(port) : nullptr) return shared;
    auto& link = links_[port];
    if (!link) {
        // Created once per port and kept for later probes; its discarded datagrams go to onDiscard
        // only while one is set.
        link = std::make_unique<Link>(network_, port);
        link->onDiscard = [this](Discard reason, const Datagram&) {
            if (onDiscard) onDiscard(reason);
        };
    }
    // open() runs on every probe, also for a link made earlier. On failure the error text is left
    // for the caller.
    if (!link->open(error)) return nullptr;
    return link.get();
}

void Prober::probe(const DeviceConfig& device, ProbeBudget budget, Done done) {
    // Runs that ended in earlier callbacks are destroyed here, outside those callbacks.
    ended_.clear();
    PollResult failed;
    std::string error;
    Link* link = linkFor(device.port, &error);
    if (!link) {
        failed.exchange = {Outcome::SendFailed, {}, "cannot open UDP port " + std::to_string(device.port) + ": " + error};
        done(failed);
        return;
    }
    // A budget of zero or fewer tries still gets one try.
    runs_.push_back(Run{std::make_unique<DeviceClient>(*link, timers_, device.address, budget.tryMs),
                        std::max(1, budget.tries), time_.steadyUs(), std::move(done)});
    // The new run is the list's last element. std::list iterators stay valid while other runs are
    // added or spliced away.
    attempt(std::prev(runs_.end()));
}

// A try without an answer is tried again while the budget lasts; a wrong-size reply or a failed send is final.
void Prober::attempt(std::list<Run>::iterator run) {
    // Decremented before sending: with 3 tries, triesLeft reads 2, 1, 0, and a third NoAnswer
    // becomes the result.
    --run->triesLeft;
    readStatus(*run->client, [this, run](const ExchangeResult& r, const StatusReading& s) {
        if (r.outcome == Outcome::NoAnswer && run->triesLeft > 0) return attempt(run);
        PollResult result;
        result.exchange = r;
        if (r.ok()) result.reading = s;
        result.durationSeconds = static_cast<double>(time_.steadyUs() - run->startedUs) / 1e6;
        // done is moved out first, then the Run is spliced into ended_ rather than erased. This
        // keeps alive the client whose callback is running, and inFlight() no longer counts it.
        const Done done = std::move(run->done);
        ended_.splice(ended_.end(), runs_, run);
        done(result);
    });
}

}  // namespace vm::headless
