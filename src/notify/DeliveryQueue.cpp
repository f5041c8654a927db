/*
 * A worker thread started in the constructor takes items from the front one at a time and calls
 * deliver without holding the lock. It pops an item only once it was delivered, failed or given
 * up. After a Retry it waits out a back-off on the wake condition, so a stop ends the wait early.
 */
#include "notify/DeliveryQueue.h"

#include <algorithm>

namespace vm::notify {

DeliveryQueue::DeliveryQueue(std::size_t capacity, Backoff backoff, std::function<Attempt(const std::string&)> deliver)
    : capacity_(std::max<std::size_t>(capacity, 1)), backoff_(backoff), deliver_(std::move(deliver)),
      thread_([this] { run(); }) {}

DeliveryQueue::~DeliveryQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Items never tried are counted as dropped once the worker has stopped.
    dropped_ += items_.size();
}

bool DeliveryQueue::push(std::string item) {
    {
        std::lock_guard lock(mutex_);
        if (items_.size() >= capacity_) {
            ++dropped_;
            return false;
        }
        items_.push_back(std::move(item));
    }
    wake_.notify_one();
    return true;
}

bool DeliveryQueue::drain(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, within, [this] { return items_.empty(); });
}

std::size_t DeliveryQueue::queued() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void DeliveryQueue::run() {
    std::unique_lock lock(mutex_);
    int failures = 0;
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
        if (stopping_) return;
        const std::string item = items_.front();
        lock.unlock();
        const Attempt result = deliver_(item);
        lock.lock();
        // Example with retries 2: after the first and second Retry, failures is 0 and then 1, so
        // the queue still waits. The third Retry meets failures 2 and is given up and dropped.
        const bool givenUp = result == Attempt::Retry && backoff_.retries > 0 && failures >= backoff_.retries;
        if (result == Attempt::Retry && !givenUp) {
            // With firstSeconds 1 and maxSeconds 60, the waits are 1, 2, 4, 8, 16 and 32, then 60
            // each. Capping the shift at 30 keeps it in range.
            const double seconds = std::min(backoff_.maxSeconds, backoff_.firstSeconds * double(1ULL << std::min(failures, 30)));
            ++failures;
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
            if (wake_.wait_for(lock, wait, [this] { return stopping_; })) return;
            continue;
        }
        failures = 0;
        items_.pop_front();
        if (result == Attempt::Delivered)
            ++delivered_;
        else
            ++dropped_;
        // The head is popped only here, so an empty queue also means no delivery is running, which
        // is what drain waits for.
        if (items_.empty()) idle_.notify_all();
    }
}

}  // namespace vm::notify
