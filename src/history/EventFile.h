// The event log file of `--log FILE`: one JSON object a line, appended as each event happens. Each event is
// one whole line or not there at all: a write the disk cut short is taken back to the last whole line, so a
// reader never meets half an event.
#pragma once

#include "history/Event.h"

#include <string>

namespace vm::history {

class EventFile {
public:
    EventFile() = default;
    ~EventFile();
    EventFile(const EventFile&) = delete;
    EventFile& operator=(const EventFile&) = delete;

    // Opens for appending; false with a reason when the file cannot be written. A line left unfinished by an
    // earlier run is taken away first.
    bool open(const std::string& path, std::string* error);
    // False when the line could not be written whole (disk full, file gone read-only); the file then ends with
    // its last whole line again, or is brought back to it before the next line is written.
    bool append(const Event& e);
    bool appendLine(const std::string& json);
    bool isOpen() const { return fd_ >= 0; }

private:
    bool cutToLastWholeLine();

    int fd_ = -1;
    bool unfinished_ = false;  // a cut short write may still be in the file
};

}  // namespace vm::history
