// An alarm event as the notifiers pass it on: one JSON object (the event file's line, the webhook's body, the
// command's standard input) and the environment variables of the command run for it.
#pragma once

#include "alarms/AlarmEvent.h"

#include <string>
#include <vector>

namespace vm::notify {

// {"time":"2026-12-08T10:00:04.220Z","kind":"alarm_raised","condition":"margin_warning","severity":"warning",
//  "device":"rack1","channel":2,"since":"...","margin_db":0.8,"threshold_db":1,"missed_polls":null,"alarm":true,
//  "text":"..."}; "channel" is null for the device, values that do not apply are null.
std::string alarmJson(const alarms::AlarmEvent& e);
// VELMAREN_ALARM_KIND=alarm_raised, _CONDITION, _SEVERITY, _DEVICE, _CHANNEL (0 for the device), _TIME, _SINCE,
// _MARGIN_DB, _THRESHOLD_DB, _MISSED_POLLS (empty when they do not apply), _TEXT.
std::vector<std::string> alarmEnvironment(const alarms::AlarmEvent& e);

}  // namespace vm::notify
