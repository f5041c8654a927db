// /probe?target=...: one device read while the scrape waits, answered with its metrics and whether the probe
// succeeded. Targets outside the allow-list are refused with 400 before anything is sent.
#pragma once

#include "headless/Poller.h"
#include "headless/ProbeTargets.h"
#include "headless/Prober.h"
#include "headless/http/HttpMessage.h"

#include <functional>
#include <string>

namespace vm::headless {

class ProbePage {
public:
    using Done = std::function<void(const PollResult&)>;
    // Starts the read of a device and calls `done` once with its result, from any thread.
    using Read = std::function<void(const DeviceConfig&, ProbeBudget, Done)>;
    using Reply = std::function<void(HttpResponse)>;

    ProbePage(ProbeTargets targets, Read read) : targets_(std::move(targets)), read_(std::move(read)) {}

    // GET or HEAD /probe; `reply` is called once, perhaps after answer has returned.
    void answer(const HttpRequest& request, const Reply& reply) const;

private:
    ProbeTargets targets_;
    Read read_;
};

// The value of `name` in a query string, percent-decoded; nothing when it is absent, given twice or malformed.
std::optional<std::string> queryValue(const std::string& query, const std::string& name);
// The exposition text of one probe: the device's metrics as the poller's would be, velmaren_probe_success and
// velmaren_probe_duration_seconds.
std::string probeText(const DeviceConfig& device, const PollResult& result, double durationSeconds);

}  // namespace vm::headless
