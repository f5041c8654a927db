// A bounded queue of notifications worked off in order on a thread of its own, so whoever raises an alarm never
// waits for a receiver. A failed delivery is tried again after a back-off that doubles up to a limit; what does
// not fit into the queue is dropped and counted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vm::notify {

enum class Attempt { Delivered, Retry, Failed };

struct Backoff {
    double firstSeconds = 1.0;
    double maxSeconds = 60.0;
    int retries = 0;  // attempts after the first; 0: until delivered
};

class DeliveryQueue {
public:
    // `deliver` runs on the queue's thread, one item at a time.
    DeliveryQueue(std::size_t capacity, Backoff backoff, std::function<Attempt(const std::string&)> deliver);
    // Stops after the attempt in progress; what is still queued is dropped (and counted).
    ~DeliveryQueue();
    DeliveryQueue(const DeliveryQueue&) = delete;
    DeliveryQueue& operator=(const DeliveryQueue&) = delete;

    // Never blocks; false, and counted as dropped, when the queue is full.
    bool push(std::string item);
    // Waits until the queue is empty or `within` has passed; true when empty.
    bool drain(std::chrono::milliseconds within);

    std::uint64_t dropped() const { return dropped_; }      // overflow, given up after the retries, refused
    std::uint64_t delivered() const { return delivered_; }
    std::size_t queued() const;

private:
    void run();

    const std::size_t capacity_;
    const Backoff backoff_;
    std::function<Attempt(const std::string&)> deliver_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // an item or the stop
    std::condition_variable idle_;   // the queue ran empty
    std::deque<std::string> items_;  // the head stays until it is delivered or given up
    bool stopping_ = false;
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> delivered_{0};
    std::thread thread_;
};

}  // namespace vm::notify
