/*
 * Turns the bus's status readings and exchange outcomes into history: per-channel samples and
 * names, lock events, device-silence events and outages. recordReadings stamps all four samples
 * with one clock reading, tracks lock, stores each sample and its name, trims old outages, then
 * calls the sample listeners. exchangeEnded opens and closes outages and logs outcomes. Every
 * event, the recorder's own or one handed in, goes through publish, which bounds the log and calls
 * the event listeners. attach subscribes both handlers and returns the call that removes them.
 */
#include "history/Recorder.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace vm::history {
namespace {

std::string channelText(int channel) { return "Demodulator - " + std::to_string(channel); }

std::string durationText(std::int64_t ms) {
    // Negative durations count as zero, and only whole seconds count. 59999 ms gives "59 s", 61000
    // gives "1 min 1 s", and 3725000 gives "1 h 2 min".
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

// The event an outcome stands for in the log, with its text; none for the outcomes that are no news.
std::optional<std::pair<EventKind, const char*>> logged(events::Outcome outcome) {
    using events::Outcome;
    switch (outcome) {
    case Outcome::NoAnswer:
    // NoStatus logs the same as NoAnswer, so both fall under the rule of one event per silence.
    case Outcome::NoStatus: return std::pair{EventKind::NoAnswer, "The device does not answer"};
    case Outcome::WrongSize: return std::pair{EventKind::SizeError, "A reply of the wrong size"};
    case Outcome::SendFailed: return std::pair{EventKind::SendFailed, "A request could not be sent"};
    case Outcome::ProgrammingDone: return std::pair{EventKind::ProgrammingDone, "Programming done"};
    case Outcome::ProgrammingAborted: return std::pair{EventKind::ProgrammingFailed, "Programming aborted"};
    case Outcome::ResetFinished: return std::pair{EventKind::Reset, "The device restarted"};
    default: return std::nullopt;
    }
}

}  // namespace

Recorder::Recorder(Clock now, std::size_t capacity)
    : now_(std::move(now)), channels_{Channel(capacity), Channel(capacity), Channel(capacity), Channel(capacity)} {}

void Recorder::recordReadings(const events::StatusReadings& readings) {
    const std::int64_t t = now_();
    // Silence and outage end before the samples are stored, so the Answering event comes before
    // any lock event of this reply.
    deviceAnswered(t);
    outageEnded(t);
    for (int ch = 1; ch <= 4; ++ch) {
        std::visit([&](const auto& r) { record(ch, sampleOf(r, t), channelName(r.nameLatin1)); },
                   readings[index(ch)]);
    }
    // Trimming runs after the new samples are stored and is measured against channel 1's oldest
    // sample.
    dropOldOutages();
    for (auto& f : sampleListeners_) f();
}

void Recorder::record(int channel, Sample s, const std::string& name) {
    Channel& c = channels_[index(channel)];
    // trackLock must run before the push, because it may set s.alarm on the copy that gets stored.
    trackLock(channel, c, s);
    c.ring.push(s);
    noteName(c, s.timeMs, name);
}

void Recorder::trackLock(int channel, Channel& c, Sample& s) {
    // A board of the other family, or one put in standby, starts afresh: losing lock then is no alarm.
    if (s.family != c.family || s.standby) c.lock = LockState::NeverLocked;
    c.family = s.family;
    if (s.standby) return;
    if (s.locked) {
        if (c.lock == LockState::Lost)
            publish({s.timeMs, channel, EventKind::LockRegained, false,
                  channelText(channel) + " locked again after " + durationText(s.timeMs - c.lostAtMs)});
        c.lock = LockState::Locked;
        return;
    }
    if (c.lock == LockState::Locked) {
        c.lock = LockState::Lost;
        c.lostAtMs = s.timeMs;
        publish({s.timeMs, channel, EventKind::LockLost, true, channelText(channel) + " lost lock"});
    }
    // While Lost, every unlocked reading is marked as alarm, not just the first one. Locked and
    // standby readings return earlier and keep their flag.
    s.alarm = c.lock == LockState::Lost;
}

void Recorder::noteName(Channel& c, std::int64_t timeMs, const std::string& name) {
    // A name is added only when it changes: "A", "A", "B" leaves two entries.
    if (c.names.empty() || c.names.back().second != name) c.names.emplace_back(timeMs, name);
    // Names older than the oldest sample are needed only for the last one before it.
    const std::int64_t oldest = c.ring.at(0).timeMs;
    std::size_t drop = 0;
    while (drop + 1 < c.names.size() && c.names[drop + 1].first <= oldest) ++drop;
    if (drop) c.names.erase(c.names.begin(), c.names.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::string Recorder::nameAt(int channel, std::int64_t timeMs) const {
    const auto& names = channels_.at(index(channel)).names;
    std::string name;
    // Names are in time order, so the scan stops at the first later change. A time before the
    // first name gives an empty string.
    for (const auto& [t, n] : names) {
        if (t > timeMs) break;
        name = n;
    }
    return name;
}

void Recorder::exchangeEnded(events::Outcome outcome) {
    const std::int64_t t = now_();
    if (events::isAnswer(outcome)) deviceAnswered(t);
    // A reply of the wrong length is an answer, but still no reading.
    if (events::bringsNoReading(outcome)) readingFailed(t);
    else if (events::isAnswer(outcome)) outageEnded(t);
    const auto event = logged(outcome);
    if (!event) return;
    if (event->first == EventKind::NoAnswer) {
        if (silent_) return;  // one event for a silence, however many reads go unanswered
        silent_ = true;
    }
    // Device-wide events use channel 0 and never carry the alarm flag.
    publish({t, 0, event->first, false, event->second});
}

void Recorder::deviceAnswered(std::int64_t timeMs) {
    if (!silent_) return;
    silent_ = false;
    publish({timeMs, 0, EventKind::Answering, false, "Device answers again"});
}

void Recorder::readingFailed(std::int64_t timeMs) {
    // An outage still open is kept, so a run of failures makes one outage, dated from the first
    // failure.
    if (!outages_.empty() && outages_.back().ongoing) return;
    outages_.push_back({timeMs, timeMs, true});
    if (outages_.size() > kOutagesKept) outages_.pop_front();
}

void Recorder::outageEnded(std::int64_t timeMs) {
    // Without an open outage this does nothing, so ordinary replies leave the list unchanged.
    if (outages_.empty() || !outages_.back().ongoing) return;
    outages_.back().toMs = timeMs;
    outages_.back().ongoing = false;
}

void Recorder::dropOldOutages() {
    // An ongoing outage is never dropped, and dropping stops at the first outage that ends at or
    // after the oldest sample.
    const std::int64_t oldest = channels_[0].ring.at(0).timeMs;
    while (!outages_.empty() && !outages_.front().ongoing && outages_.front().toMs < oldest) outages_.pop_front();
}

void Recorder::publish(Event e) {
    events_.push_back(std::move(e));
    if (events_.size() > kEventsKept) events_.pop_front();
    const Event& kept = events_.back();
    for (auto& f : eventListeners_) f(kept);
}

std::size_t Recorder::memoryBytesWhenFull() const {
    // Counts only the sample storage of the four rings; names, events and outages are not
    // included.
    return channels_.size() * channels_[0].ring.capacity() * sizeof(Sample);
}

std::function<void()> attach(Recorder& recorder, events::EventBus& events) {
    // Both handlers and the returned call hold references, so the recorder and the bus must
    // outlive the subscription until the returned call has run.
    const int status = events.status.add([&recorder](const events::StatusEvent& e) { recorder.recordReadings(e.readings); });
    const int device = events.device.add([&recorder](const events::DeviceEvent& e) { recorder.exchangeEnded(e.outcome); });
    return [&events, status, device] {
        events.status.remove(status);
        events.device.remove(device);
    };
}

}  // namespace vm::history
