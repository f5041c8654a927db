// What the exchanges with the device end in and what a status reply holds, as values for any number of listeners:
// the comment line, the signal history and its event log, the log file, and whatever comes next. A listener
// learns an event from its kind and values, never by reading a text back.
#pragma once

#include "device/Identity.h"
#include "status/QpskReading.h"
#include "status/S2Reading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace vm::events {

// The decoded blocks of one status reply, channel 1 first.
using StatusReadings = std::array<std::variant<status::QpskReading, status::S2Reading>, 4>;

// How an exchange with the device ended.
enum class Outcome {
    SendFailed,          // a request could not be sent
    NoAnswer,            // a general control's wait ran out without a reply
    NoStatus,            // a read's or a programming step's wait ran out without a reply
    WrongSize,           // a reply of the wrong length
    Identified,          // the identification reply every general control gets (with the identity)
    OutputSelected,      // Set Output's second step answered
    TransportStreamOff,
    SelectorStored,
    ResetStarted,        // the reset went out; the device is silent while it restarts
    ResetFinished,
    ProgrammingDone,     // Enable Off acknowledged
    ProgrammingAborted,  // Enable Off answered with the wrong length
};

struct DeviceEvent {
    Outcome outcome = Outcome::NoAnswer;
    std::int64_t timeMs = 0;         // milliseconds since 1970-01-01 UTC
    std::optional<Identity> identity;  // with Identified
};

// A status reply decoded: the four readings.
struct StatusEvent {
    std::int64_t timeMs = 0;
    StatusReadings readings;
};

// "no_answer", "identified", ...
const char* outcomeName(Outcome outcome);
// A reply came (of any length).
bool isAnswer(Outcome outcome);
// The read or request in progress brought no reading.
bool bringsNoReading(Outcome outcome);

}  // namespace vm::events
