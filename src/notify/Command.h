// A program run on each alarm, one at a time on a thread of its own: the event in VELMAREN_ALARM_* environment
// variables and as one JSON line on its standard input, its output on our standard error. It is started directly
// (posix_spawn with its path as the only argument), never through a shell, so no device data reaches a command
// line; one that runs longer than its timeout is killed.
#pragma once

#include "alarms/AlarmConfig.h"
#include "alarms/AlarmEvent.h"
#include "notify/DeliveryQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm::notify {

class Command {
public:
    Command(alarms::CommandConfig config, std::function<void(const std::string&)> warn);
    ~Command();

    void run(const alarms::AlarmEvent& e);
    DeliveryQueue& queue() { return *queue_; }

private:
    Attempt runOnce(const std::string& job);

    alarms::CommandConfig config_;
    std::function<void(const std::string&)> warn_;
    std::unique_ptr<DeliveryQueue> queue_;
};

}  // namespace vm::notify
