// The exporter's log of devices that stop answering and answer again: one line per change, not one per failed
// poll, so the journal shows when an outage began and ended and nothing in between.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/Poller.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::headless {

class AnswerLog {
public:
    explicit AnswerLog(std::vector<DeviceConfig> devices);

    // The line this result calls for, without the program's name: a device answering on its first poll is
    // the normal start and says nothing; a device silent from the start gets its one "not answering" line.
    std::optional<std::string> observe(const PollResult& result);

private:
    enum class State { NotPolled, Answering, Silent };
    std::vector<DeviceConfig> devices_;
    std::vector<State> states_;
};

// Why an exchange failed, as the log words it: "timeout", "wrong size (25 bytes)", "send failure (...)".
std::string failureReason(const ExchangeResult& exchange);

}  // namespace vm::headless
