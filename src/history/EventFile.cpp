#include "history/EventFile.h"

#include "history/Formats.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm::history {

EventFile::~EventFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool EventFile::open(const std::string& path, std::string* error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (error) *error = "cannot open " + path + " for appending: " + std::strerror(errno);
        return false;
    }
    unfinished_ = true;
    cutToLastWholeLine();
    return true;
}

// Reads back from the end to the last line break and cuts the file after it. Another writer's whole lines are
// kept, as only what follows the last line break goes.
bool EventFile::cutToLastWholeLine() {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return false;
    const int reader = ::open(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return false;
    off_t end = st.st_size;
    off_t keep = 0;
    char buf[4096];
    while (end > 0) {
        const off_t from = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
        const ssize_t n = ::pread(reader, buf, static_cast<std::size_t>(end - from), from);
        if (n <= 0) break;
        const void* nl = ::memrchr(buf, '\n', static_cast<std::size_t>(n));
        if (nl) {
            keep = from + (static_cast<const char*>(nl) - buf) + 1;
            break;
        }
        end = from;
    }
    ::close(reader);
    if (keep == st.st_size) {
        unfinished_ = false;
        return true;
    }
    if (::ftruncate(fd_, keep) != 0) return false;
    unfinished_ = false;
    return true;
}

bool EventFile::append(const Event& e) { return appendLine(eventJson(e)); }

bool EventFile::appendLine(const std::string& json) {
    if (fd_ < 0) return false;
    if (unfinished_ && !cutToLastWholeLine()) return false;
    const std::string line = json + '\n';
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (written == line.size()) return true;
    // Part of the line may be in the file: take it away now, or before the next line if that fails too.
    unfinished_ = true;
    cutToLastWholeLine();
    return false;
}

}  // namespace vm::history
