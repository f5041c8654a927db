#include "history/EventFile.h"

#include "history/Formats.h"

#include <cerrno>
#include <cstring>

namespace vm::history {

bool EventFile::open(const std::string& path, std::string* error) {
    out_.open(path, std::ios::out | std::ios::app | std::ios::binary);
    if (out_.is_open()) return true;
    if (error) *error = "cannot open " + path + " for appending: " + std::strerror(errno);
    return false;
}

bool EventFile::append(const Event& e) {
    if (!out_.is_open()) return false;
    out_ << eventJson(e) << '\n';
    out_.flush();
    if (out_.good()) return true;
    out_.clear();  // try again with the next event
    return false;
}

}  // namespace vm::history
