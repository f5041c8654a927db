/*
 * Reduces each decoded status reading to power, lock and link margin, choosing the overload by the
 * reading's type, and fills one DemodState per reading.
 */
#include "alarms/ReadingStates.h"

#include "status/LinkMargin.h"

namespace vm::alarms {
namespace {

template <class Reading>
std::optional<double> marginOf(const Reading& reading) {
    const auto m = status::linkMargin(reading);
    // No margin when linkMargin yields none.
    return m ? std::optional<double>(m->marginDb) : std::nullopt;
}

}  // namespace

DemodState demodState(const status::QpskReading& r) {
    // Power counts as on when the board is not in standby.
    return {!r.standby, r.carrierLocked && r.synced, marginOf(r)};
}

DemodState demodState(const status::S2Reading& r) { return {!r.standby, r.locked, marginOf(r)}; }

std::array<DemodState, 4> demodStates(const events::StatusReadings& readings) {
    std::array<DemodState, 4> states;
    // Only as many entries as there are readings are filled; the rest keep DemodState's defaults
    // (powered, unlocked, no margin).
    for (std::size_t i = 0; i < readings.size(); ++i)
        states[i] = std::visit([](const auto& r) { return demodState(r); }, readings[i]);
    return states;
}

}  // namespace vm::alarms
