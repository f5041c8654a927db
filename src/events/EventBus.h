// The program's events published once to any number of listeners, each told in the order it was added. A listener
// may add or remove listeners while it is told; the change counts from the next event.
#pragma once

#include "events/DeviceEvents.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vm::events {

template <class Event>
class Listeners {
public:
    using Listener = std::function<void(const Event&)>;

    // An id for remove().
    int add(Listener listener) {
        list_.emplace_back(next_, std::move(listener));
        return next_++;
    }
    void remove(int id) {
        std::erase_if(list_, [id](const auto& entry) { return entry.first == id; });
    }
    void publish(const Event& e) const {
        const auto listeners = list_;  // a listener may change the list
        for (const auto& [id, listener] : listeners) listener(e);
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<std::pair<int, Listener>> list_;
    int next_ = 1;
};

class EventBus {
public:
    // Milliseconds since 1970-01-01 UTC; the program sets its clock, tests their virtual one.
    std::function<std::int64_t()> now = [] { return std::int64_t{0}; };

    Listeners<DeviceEvent> device;
    Listeners<StatusEvent> status;

    void publish(Outcome outcome, std::optional<Identity> identity = std::nullopt) const {
        device.publish({outcome, now(), std::move(identity)});
    }
    void publishStatus(const StatusReadings& readings) const { status.publish({now(), readings}); }
};

}  // namespace vm::events
