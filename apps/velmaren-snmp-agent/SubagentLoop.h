// Net-SNMP's sockets and timers on Qt's event loop: a notifier per socket the library watches and one timer for
// its next due time, brought up to date after every turn, so the subagent and the poller share one thread.
#pragma once

#include "snmp/Subagent.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>

class SubagentLoop : public QObject {
public:
    explicit SubagentLoop(vm::snmp::Subagent& agent) : agent_(agent) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { turn(); });
    }

    // One turn of the library: what is readable or due, then the sockets and time to wait for next.
    void turn() {
        agent_.process();
        const vm::snmp::Subagent::Wait wait = agent_.wait();
        std::map<int, std::unique_ptr<QSocketNotifier>> kept;
        for (int fd : wait.readable) {
            auto it = notifiers_.find(fd);
            if (it != notifiers_.end()) {
                kept.emplace(fd, std::move(it->second));
                notifiers_.erase(it);
                continue;
            }
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, this, [this] { turn(); });
            kept.emplace(fd, std::move(notifier));
        }
        // Sockets the library closed: their notifiers may be the one being handled now, so they go later.
        for (auto& [fd, notifier] : notifiers_) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        notifiers_ = std::move(kept);
        if (wait.timeoutMs) timer_.start(*wait.timeoutMs);
        else timer_.stop();
    }

private:
    vm::snmp::Subagent& agent_;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
    QTimer timer_;
};
