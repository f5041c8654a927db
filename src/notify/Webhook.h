// The webhook: each alarm's JSON object POSTed to one URL from a thread of its own, with a timeout per attempt,
// a bounded queue and retries with back-off (DeliveryQueue). A receiver that is down loses only the overflow.
#pragma once

#include "alarms/AlarmConfig.h"
#include "notify/DeliveryQueue.h"

#include <functional>
#include <memory>
#include <string>

namespace vm::notify {

class Webhook {
public:
    // `warn` gets one line per failed attempt (from the queue's thread); may be empty.
    Webhook(alarms::WebhookConfig config, std::function<void(const std::string&)> warn);
    ~Webhook();

    void post(const std::string& json) { queue_->push(json); }
    DeliveryQueue& queue() { return *queue_; }

private:
    Attempt attempt(const std::string& json);

    alarms::WebhookConfig config_;
    std::function<void(const std::string&)> warn_;
    std::unique_ptr<DeliveryQueue> queue_;  // last: its thread stops before the rest goes
};

}  // namespace vm::notify
