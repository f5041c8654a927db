// Repeating timers as the window toolkit has them: enabled, interval, one handler.
#pragma once

#include <functional>
#include <memory>

namespace vm {

// A repeating timer. Enabling an enabled timer changes nothing; setting the
// interval of a running timer restarts its count. Handlers run on the GUI thread.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;

    std::function<void()> onTimer;
};

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

}  // namespace vm
