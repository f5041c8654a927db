// Keeps what the monitoring reads over time: a bounded ring of samples per demodulator, the channel names they
// carried, the events (lock lost and regained, the device silent and back, failed replies, programming, reset) and
// the outages, the times when no reading could come.
#pragma once

#include "events/EventBus.h"
#include "history/Event.h"
#include "history/Periods.h"
#include "history/SignalRing.h"
#include "channel/Family.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vm::history {

class Recorder {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds since 1970-01-01 UTC

    // 25 hours at one reading every 2 s.
    static constexpr std::size_t kDefaultCapacity = 45000;
    static constexpr std::size_t kEventsKept = 10000;
    // One between each two readings a full ring holds, and the one still lasting.
    static constexpr std::size_t kOutagesKept = kDefaultCapacity + 1;

    explicit Recorder(Clock now, std::size_t capacityPerChannel = kDefaultCapacity);

    // One status reply: a sample per channel, and the lock events it implies.
    void recordReadings(const events::StatusReadings& readings);
    // How an exchange with the device ended.
    void exchangeEnded(events::Outcome outcome);
    // An event from elsewhere (the alarm policy's), kept and published like the recorder's own.
    void recordEvent(Event e) { publish(std::move(e)); }

    const SignalRing& ring(int channel) const { return channels_.at(index(channel)).ring; }
    // The channel's name at a time (the last one it carried at or before it).
    std::string nameAt(int channel, std::int64_t timeMs) const;
    // Oldest first; the oldest are dropped beyond kEventsKept.
    const std::deque<Event>& events() const { return events_; }
    // Oldest first, the last one perhaps still lasting; those that ended before the oldest sample are dropped.
    const std::deque<Outage>& outages() const { return outages_; }
    std::int64_t now() const { return now_(); }

    // Called after each event and after each recorded reply.
    void addEventListener(std::function<void(const Event&)> f) { eventListeners_.push_back(std::move(f)); }
    void addSampleListener(std::function<void()> f) { sampleListeners_.push_back(std::move(f)); }

    std::size_t memoryBytesWhenFull() const;

private:
    enum class LockState { NeverLocked, Locked, Lost };
    struct Channel {
        explicit Channel(std::size_t capacity) : ring(capacity) {}
        SignalRing ring;
        std::vector<std::pair<std::int64_t, std::string>> names;  // name changes, bounded by the ring's span
        LockState lock = LockState::NeverLocked;
        Family family = Family::S2;
        std::int64_t lostAtMs = 0;
    };

    static std::size_t index(int channel) { return static_cast<std::size_t>(channel - 1); }
    void record(int channel, Sample s, const std::string& name);
    void trackLock(int channel, Channel& c, Sample& s);
    void noteName(Channel& c, std::int64_t timeMs, const std::string& name);
    void deviceAnswered(std::int64_t timeMs);
    void readingFailed(std::int64_t timeMs);
    void outageEnded(std::int64_t timeMs);
    void dropOldOutages();
    void publish(Event e);

    Clock now_;
    std::array<Channel, 4> channels_;
    std::deque<Event> events_;
    std::deque<Outage> outages_;
    bool silent_ = false;
    std::vector<std::function<void(const Event&)>> eventListeners_;
    std::vector<std::function<void()>> sampleListeners_;
};

// Feeds a recorder from a running program's events: its status readings and its exchanges' outcomes. Undone by
// the returned call.
std::function<void()> attach(Recorder& recorder, events::EventBus& events);

}  // namespace vm::history
