/*
 * Formats an alarm event as one local syslog line and sends it as a datagram to a Unix socket. The
 * constructor opens a non-blocking datagram socket once. send() builds the text with line() and
 * hands it over with sendto. Each failure is counted in dropped_; send() never waits and never
 * retries.
 */
#include "notify/Syslog.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vm::notify {
namespace {

// Raised critical alarms are crit, raised warnings warning, clearings notice.
int levelOf(const alarms::AlarmEvent& e) {
    // These are syslog severity levels: 2 is crit, 4 is warning and 5 is notice.
    if (e.transition == alarms::Transition::Cleared) return 5;
    return e.severity == alarms::Severity::Critical ? 2 : 4;
}

}  // namespace

Syslog::Syslog(int facility, std::string socketPath, std::string tag)
    : facility_(facility), socketPath_(std::move(socketPath)), tag_(std::move(tag)) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

Syslog::~Syslog() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Syslog::line(const alarms::AlarmEvent& e) const {
    // The milliseconds are cut to whole seconds, and localtime_r turns them into local wall-clock
    // fields.
    const std::time_t seconds = static_cast<std::time_t>(e.timeMs / 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The English month names whatever the locale, as syslog readers expect them.
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s %2d %02d:%02d:%02d", kMonths[local.tm_mon % 12], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    // The priority is facility * 8 + level. For example, facility daemon (3) with a raised warning
    // (4) gives 3 * 8 + 4 = 28, so the line starts with <28>.
    return "<" + std::to_string(facility_ * 8 + levelOf(e)) + ">" + stamp + " " + tag_ + "[" +
           std::to_string(::getpid()) + "]: " + alarms::alarmText(e) + " (" + alarms::conditionName(e.condition) +
           ", " + alarms::severityName(e.severity) + ")";
}

bool Syslog::send(const alarms::AlarmEvent& e) {
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    // The alarm is dropped when socket() failed, or when the path plus its terminating zero would
    // not fit in sun_path.
    if (fd_ < 0 || socketPath_.size() >= sizeof to.sun_path) {
        ++dropped_;
        return false;
    }
    std::memcpy(to.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const std::string text = line(e);
    // Because the socket is non-blocking, a log that is full or absent makes sendto fail at once.
    // MSG_NOSIGNAL asks the kernel not to raise SIGPIPE on that failure.
    if (::sendto(fd_, text.data(), text.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        ++dropped_;
        return false;
    }
    return true;
}

}  // namespace vm::notify
