// The comment line as a listener of the device's events: each outcome shows the text the window has always shown
// for it.
#pragma once

#include "events/DeviceEvents.h"
#include "events/EventBus.h"
#include "window/Component.h"

#include <string>

namespace vm {

// The comment line's text for an outcome.
std::string commentFor(events::Outcome outcome);
// Adds the comment line's listeners to the events; it is the first listener of each.
void attachCommentLine(events::EventBus& events, Component& line);

}  // namespace vm
