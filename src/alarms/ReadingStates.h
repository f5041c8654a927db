// A status reply's decoded readings (the window's events) as the alarm policy takes them: lock, power, margin.
#pragma once

#include "alarms/AlarmPolicy.h"
#include "events/DeviceEvents.h"

#include <array>

namespace vm::alarms {

// QPSK boards count as locked with carrier and frame sync, as the headless programs report them.
DemodState demodState(const status::QpskReading& reading);
DemodState demodState(const status::S2Reading& reading);
std::array<DemodState, 4> demodStates(const events::StatusReadings& readings);

}  // namespace vm::alarms
