// Alarms to the system log: one datagram in the local syslog format to a Unix socket (/dev/log, where journald
// and rsyslog listen), sent without waiting: a log that cannot take it now loses the line, counted.
#pragma once

#include "alarms/AlarmEvent.h"

#include <cstdint>
#include <string>

namespace vm::notify {

class Syslog {
public:
    // facility: the code (daemon 3, local0 16, ...); tag: the program's name.
    Syslog(int facility, std::string socketPath, std::string tag);
    ~Syslog();
    Syslog(const Syslog&) = delete;
    Syslog& operator=(const Syslog&) = delete;

    // False, and counted, when the line could not be handed over.
    bool send(const alarms::AlarmEvent& e);
    std::uint64_t dropped() const { return dropped_; }

    // "<28>Dec  8 10:00:04 velmaren-exporter[4711]: rack1 demodulator 2: ... (margin_warning, warning)"
    std::string line(const alarms::AlarmEvent& e) const;

private:
    int facility_;
    std::string socketPath_;
    std::string tag_;
    int fd_ = -1;
    std::uint64_t dropped_ = 0;
};

}  // namespace vm::notify
