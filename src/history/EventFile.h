// The event log file of `--log FILE`: one JSON object a line, appended and flushed as each event happens.
#pragma once

#include "history/Event.h"

#include <fstream>
#include <string>

namespace vm::history {

class EventFile {
public:
    // Opens for appending; false with a reason when the file cannot be written.
    bool open(const std::string& path, std::string* error);
    // False when the line could not be written (disk full, file gone read-only).
    bool append(const Event& e);
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
};

}  // namespace vm::history
