// What happened to the device and its demodulators, with time and channel, as the event log and its file keep it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vm::history {

enum class EventKind : std::uint8_t {
    LockLost,
    LockRegained,
    NoAnswer,           // the device stopped answering
    Answering,          // ... and answers again
    SizeError,          // a reply of the wrong length
    SendFailed,
    ProgrammingDone,
    ProgrammingFailed,
    Reset,
    AlarmRaised,        // an alarm of the alarm policy (the text names its condition and values)
    AlarmCleared,
};

struct Event {
    std::int64_t timeMs = 0;
    int channel = 0;  // 1..4, or 0 for the device as a whole
    EventKind kind = EventKind::NoAnswer;
    bool alarm = false;
    std::string text;  // UTF-8
};

// The kind as written in the log file: "lock_lost", "lock_regained", ...
const char* kindName(EventKind kind);
std::optional<EventKind> kindFromName(const std::string& name);

}  // namespace vm::history
