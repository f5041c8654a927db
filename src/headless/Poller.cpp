#include "headless/Poller.h"

#include "headless/Operations.h"

namespace vm::headless {

Poller::Poller(Network& network, TimerFactory& timers, const TimeSource& time, std::vector<DeviceConfig> devices,
               int intervalMs)
    : timers_(timers), time_(time), devices_(std::move(devices)), timer_(timers.createTimer()) {
    for (const DeviceConfig& d : devices_)
        if (!links_.count(d.port)) links_.emplace(d.port, std::make_unique<Link>(network, d.port));
    for (const DeviceConfig& d : devices_)
        clients_.push_back(std::make_unique<DeviceClient>(*links_.at(d.port), timers_, d.address));
    timer_->setInterval(intervalMs);
    timer_->onTimer = [this] { pollNow(); };
}

Poller::~Poller() {
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
    clients_.clear();
}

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
    cycleStartUs_ = time_.steadyUs();
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < clients_.size(); ++i)
        if (!clients_[i]->busy()) idle.push_back(i);
    outstanding_ += idle.size();
    for (std::size_t i : idle) {
        const std::int64_t started = time_.steadyUs();
        readStatus(*clients_[i], [this, i, started](const ExchangeResult& r, const StatusReading& s) {
            ended(i, started, r, s);
        });
    }
}

void Poller::ended(std::size_t index, std::int64_t startedUs, const ExchangeResult& r, const StatusReading& s) {
    const std::int64_t now = time_.steadyUs();
    PollResult result;
    result.index = index;
    result.exchange = r;
    if (r.ok()) result.reading = s;
    result.durationSeconds = static_cast<double>(now - startedUs) / 1e6;
    if (onResult) onResult(result);
    if (outstanding_ > 0 && --outstanding_ == 0 && onCycleEnd)
        onCycleEnd(static_cast<double>(now - cycleStartUs_) / 1e6);
}

}  // namespace vm::headless
