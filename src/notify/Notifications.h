// Every way an alarm leaves the program, behind one call: the JSON Lines event file, syslog, the webhook and the
// command, each as the alarms file (and the program's options) asks for it. notify() never waits for a receiver.
#pragma once

#include "alarms/AlarmConfig.h"
#include "alarms/AlarmEvent.h"
#include "history/EventFile.h"
#include "notify/Command.h"
#include "notify/Syslog.h"
#include "notify/Webhook.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm::notify {

struct DroppedCounts {
    std::uint64_t file = 0, syslog = 0, webhook = 0, command = 0;
};

class Notifications {
public:
    // tag: the program's name in syslog lines; warn: one line per delivery problem, from any thread.
    Notifications(const alarms::AlarmConfig& config, std::string tag, std::function<void(const std::string&)> warn);
    ~Notifications();

    // Alarm events appended to this JSON Lines file too (the window's --log file format).
    bool openEventFile(const std::string& path, std::string* error);

    void notify(const alarms::AlarmEvent& e);
    // At exit: waits until the webhook and the command have worked off their queues, or `within` has passed.
    bool drain(std::chrono::milliseconds within);

    // Alarms lost per way out: overflow of a queue, given up or refused, a log that did not take the line.
    DroppedCounts dropped() const;

private:
    std::function<void(const std::string&)> warn_;
    history::EventFile file_;
    std::uint64_t fileDropped_ = 0;
    std::unique_ptr<Syslog> syslog_;
    std::unique_ptr<Webhook> webhook_;
    std::unique_ptr<Command> command_;
};

}  // namespace vm::notify
