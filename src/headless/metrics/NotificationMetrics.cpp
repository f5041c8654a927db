/*
 * Exports each notifier's dropped-alarm total as one child of a Prometheus counter family,
 * labelled by notifier. Callers pass in the running total they keep, and setDropped moves the
 * counter up by the difference, since a Prometheus counter can only be incremented.
 */
#include "headless/metrics/NotificationMetrics.h"

namespace vm::headless {

NotificationMetrics::NotificationMetrics(prometheus::Registry& registry)
    : dropped_(prometheus::BuildCounter()
                   .Name("velmaren_notifications_dropped_total")
                   .Help("Alarm notifications lost: queue overflow, refused or given up by the receiver, log full")
                   .Register(registry)) {
    // All four series are created here, so each one is exported at zero before anything is lost;
    // setDropped ignores any other notifier name.
    for (const char* notifier : {"file", "syslog", "webhook", "command"})
        counters_[notifier] = &dropped_.Add({{"notifier", notifier}});
}

void NotificationMetrics::setDropped(const std::string& notifier, std::uint64_t total) {
    const auto it = counters_.find(notifier);
    if (it == counters_.end()) return;
    const double now = static_cast<double>(total);
    // Only a rise is applied. A total of 7 against a counter at 5 adds 2, while a total below the
    // counter leaves it unchanged.
    if (now > it->second->Value()) it->second->Increment(now - it->second->Value());
}

}  // namespace vm::headless
