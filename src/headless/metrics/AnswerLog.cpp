/*
 * Turns each device's poll results into log lines only when its answering state changes. Results
 * are matched to devices by index, and the state kept for each device decides whether a line is
 * due.
 */
#include "headless/metrics/AnswerLog.h"

namespace vm::headless {

// states_ runs parallel to devices_, one entry per device by index, and every device starts as
// NotPolled.
AnswerLog::AnswerLog(std::vector<DeviceConfig> devices)
    : devices_(std::move(devices)), states_(devices_.size(), State::NotPolled) {}

// NoAnswer falls through to "timeout"; Answered has no failure of its own and words the same.
std::string failureReason(const ExchangeResult& exchange) {
    switch (exchange.outcome) {
    case Outcome::WrongSize: return "wrong size (" + std::to_string(exchange.reply.size()) + " bytes)";
    case Outcome::SendFailed: return exchange.detail.empty() ? "send failure" : "send failure (" + exchange.detail + ")";
    case Outcome::NoAnswer:
    case Outcome::Answered: break;
    }
    return "timeout";
}

std::optional<std::string> AnswerLog::observe(const PollResult& result) {
    // A result for an unknown index yields no line and changes no state.
    if (result.index >= devices_.size()) return std::nullopt;
    const DeviceConfig& d = devices_[result.index];
    State& state = states_[result.index];
    const std::string device = "device " + d.name + " (" + d.address + ":" + std::to_string(d.port) + ")";
    if (result.reading) {
        const bool wasSilent = state == State::Silent;
        state = State::Answering;
        if (wasSilent) return device + " answers again";
        return std::nullopt;
    }
    // A device already Silent stays quiet, so an outage yields one line however many polls fail.
    if (state == State::Silent) return std::nullopt;
    state = State::Silent;
    return device + " is not answering: " + failureReason(result.exchange);
}

}  // namespace vm::headless
