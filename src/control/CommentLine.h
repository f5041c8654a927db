// The comment line as a listener of the device's events: each outcome shows the text the window has always shown
// for it.
#pragma once

#include "events/DeviceEvents.h"

#include <optional>
#include <string>

namespace vm {

struct App;

// The comment line's text for an outcome.
std::string commentFor(events::Outcome outcome);
// Adds the comment line's listeners to the program's events; it is the first listener of each.
void wireCommentLine(App& app);

}  // namespace vm
