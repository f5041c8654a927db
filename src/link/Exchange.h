// The request-reply exchange with the device: its states, its timing, and the shape of the one table that says,
// per state, what is sent, which response timer waits for it, how soon a reply ends the wait, and what the
// timer does when it runs out after a reply or after silence.
#pragma once

#include "platform/Bytes.h"

#include <functional>

namespace vm {

// One request at a time; the state names the request whose reply is awaited.
enum class ExchangeState {
    Idle,
    Reset,                // the device restarts; nothing comes back
    Query,
    SetOutputStep1,
    SetOutputStep2,
    TransportStreamOff,
    StoreOutputSelector,
    ReadRequested,        // Read Data sent
    StatusArrived,        // its reply is in; further replies are ignored
    EnableOn,
    LoadData,
    EnableOff,
};

// The general controls and the reading/programming exchange each wait on their own timer.
enum class ResponseTimer { General, Reading };

namespace timing {
inline constexpr int kResponseMs = 300;       // every request's wait for its reply
inline constexpr int kResetMs = 5000;         // the device's restart after Reset
inline constexpr int kReplyDelayMs = 20;      // a reply that ends the wait early
inline constexpr int kLampMs = 400;           // the activity lamp
inline constexpr int kFirstReadMs = 200;      // repeated reading: the first read after the switch
inline constexpr int kRepetitionMs = 2000;    // repeated reading: every further read
inline constexpr int kReadingTimerIdleMs = 1000;  // the reading timer's interval before its first request
}  // namespace timing

struct ExchangeStep {
    ExchangeState state = ExchangeState::Idle;
    ResponseTimer timer = ResponseTimer::General;
    std::function<Bytes()> request;  // empty for a state only a reply leads to
    int responseMs = timing::kResponseMs;
    bool acceptsReply = true;        // the receive path keeps a reply in this state
    int replyDelayMs = 0;            // after a reply the timer fires this soon; 0: its full interval
    ExchangeState afterReply = ExchangeState::Idle;  // Idle: the state stays
    std::function<void()> onReply;   // the timer ran out with a reply received
    std::function<void()> onSilence; // the timer ran out with nothing received
};

}  // namespace vm
