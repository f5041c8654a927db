// The exporter's count of alarms its notifications lost (a full queue, a receiver that refused or never came
// back within the retries, a log that did not take the line), per way out.
#pragma once

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/registry.h>

#include <cstdint>
#include <map>
#include <string>

namespace vm::headless {

class NotificationMetrics {
public:
    explicit NotificationMetrics(prometheus::Registry& registry);
    // The total lost so far by `notifier` ("file", "syslog", "webhook", "command"); the counter follows it.
    void setDropped(const std::string& notifier, std::uint64_t total);

private:
    prometheus::Family<prometheus::Counter>& dropped_;
    std::map<std::string, prometheus::Counter*> counters_;
};

}  // namespace vm::headless
