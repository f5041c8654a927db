/*
 * Wraps a QTimer as the program's Timer: precise timing, a one-second interval until one is set,
 * and onTimer called on each timeout when a handler is set.
 */
#include "platform/qt/QtPlatform.h"

#include <QTimer>

namespace vm {
namespace {

class QtTimer : public Timer {
public:
    QtTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] { if (onTimer) onTimer(); });
    }
    // QTimer::setInterval restarts a running timer, as required.
    void setInterval(int ms) override { timer_.setInterval(ms); }
    int interval() const override { return timer_.interval(); }
    void setEnabled(bool on) override {
        // Starting an active QTimer again would restart its countdown, so a call that changes
        // nothing returns first.
        if (on == timer_.isActive()) return;
        if (on) timer_.start();
        else timer_.stop();
    }
    bool enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer() { return std::make_unique<QtTimer>(); }

}  // namespace vm
