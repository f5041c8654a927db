/*
 * Polls a fixed device list with status reads. Each cycle queues every device that is neither
 * queued nor busy, and launch starts reads from that queue while fewer than kMaxInFlight are
 * outstanding. Each finished read reports a PollResult, frees its slot and launches the next
 * queued device. When nothing is queued or in flight, the cycle-end callback gets the cycle's
 * length. Devices on the same UDP port share one Link, and each device has its own DeviceClient on
 * it.
 */
#include "headless/Poller.h"

#include "headless/Operations.h"

namespace vm::headless {

Poller::Poller(Network& network, TimerFactory& timers, const TimeSource& time, std::vector<DeviceConfig> devices,
               int intervalMs)
    : timers_(timers), time_(time), devices_(std::move(devices)), timer_(timers.createTimer()) {
    // Links are made first, one per distinct port, because each client is built on a reference to
    // its port's link.
    for (const DeviceConfig& d : devices_)
        if (!links_.count(d.port)) {
            auto link = std::make_unique<Link>(network, d.port);
            // Only the reason is passed on; onDiscard is read when a discard happens, so it may be
            // set after construction.
            link->onDiscard = [this](Discard reason, const Datagram&) {
                if (onDiscard) onDiscard(reason);
            };
            links_.emplace(d.port, std::move(link));
        }
    for (const DeviceConfig& d : devices_)
        clients_.push_back(std::make_unique<DeviceClient>(*links_.at(d.port), timers_, d.address));
    // queued_ runs parallel to clients_ and keeps a device from entering the queue twice.
    queued_.assign(clients_.size(), false);
    timer_->setInterval(intervalMs);
    timer_->onTimer = [this] { pollNow(); };
}

Poller::~Poller() {
    // The timer is stopped and its callback cleared first, so no poll starts while the clients are
    // destroyed.
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
    clients_.clear();
}

// Stops at the first port that fails to open, with the ports opened before it left open and the
// timer off.
bool Poller::start(std::string* error) {
    for (auto& [port, link] : links_) {
        std::string why;
        if (!link->open(&why)) {
            if (error) *error = "cannot open UDP port " + std::to_string(port) + ": " + why;
            return false;
        }
    }
    timer_->setEnabled(true);
    pollNow();
    return true;
}

void Poller::stop() { timer_->setEnabled(false); }

void Poller::pollNow() {
    // Starting a cycle overwrites the start time even when the previous cycle has not ended yet.
    cycleStartUs_ = time_.steadyUs();
    cycleOpen_ = true;
    // A device still queued or still waiting from the last cycle is not asked twice.
    for (std::size_t i = 0; i < clients_.size(); ++i)
        if (!queued_[i] && !clients_[i]->busy()) {
            queued_[i] = true;
            queue_.push_back(i);
        }
    launch();
}

void Poller::launch() {
    while (inFlight_ < kMaxInFlight && !queue_.empty()) {
        const std::size_t i = queue_.front();
        queue_.pop_front();
        queued_[i] = false;
        ++inFlight_;
        const std::int64_t started = time_.steadyUs();
        readStatus(*clients_[i], [this, i, started](const ExchangeResult& r, const StatusReading& s) {
            ended(i, started, r, s);
        });
    }
}

void Poller::ended(std::size_t index, std::int64_t startedUs, const ExchangeResult& r, const StatusReading& s) {
    const std::int64_t now = time_.steadyUs();
    --inFlight_;
    PollResult result;
    result.index = index;
    result.exchange = r;
    if (r.ok()) result.reading = s;
    result.durationSeconds = static_cast<double>(now - startedUs) / 1e6;
    if (onResult) onResult(result);
    launch();
    // launch runs before this test, so a cycle ends only when no read is running and none is left
    // to start.
    if (cycleOpen_ && inFlight_ == 0 && queue_.empty()) {
        cycleOpen_ = false;
        if (onCycleEnd) onCycleEnd(static_cast<double>(now - cycleStartUs_) / 1e6);
    }
}

}  // namespace vm::headless
