// A poll's outcome as the alarm policy takes it: the four demodulators' lock and margin, or a missed poll.
#pragma once

#include "alarms/AlarmPolicy.h"
#include "headless/Reading.h"

#include <array>
#include <string>

namespace vm::headless {

std::array<alarms::DemodState, 4> demodStates(const StatusReading& reading);
// An answer (reading) or a poll without one (nullptr) of `device`.
void feedPolicy(alarms::AlarmPolicy& policy, const std::string& device, const StatusReading* reading);

}  // namespace vm::headless
