// The channel programming exchange: Enable On, Load Data, Enable Off, started by "Load program to Device" or by a
// channel panel's "Store" button, and the four programming records it sends.
#pragma once

#include "link/Exchange.h"
#include "window/PanelTables.h"

namespace vm {

struct App;

namespace programming {
constexpr const char* kStoreAborted =
    "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !";
}  // namespace programming

// Rewrites the records of channels 1 to 4 in the programming buffer from the panels on screen and their selected
// parameter sets, and consumes each panel's store request.
void buildProgramRecords(App& app);
// Button10 while a panel is in programming mode (its handler has lit the activity lamp already): builds the four
// records and sends Enable On.
void startProgramming(App& app);
// A reply to Enable On or Load Data: a whole acknowledgement moves on to `next`, anything else is a size error.
void programmingAcknowledged(App& app, ExchangeState next);
// The reply to Enable Off.
void programmingFinished(App& app);
// A channel panel's Store button: programs all four channels and asks the device to keep this channel's settings;
// refused while the panel is read-only.
void storeChannel(App& app, int ch, Family family);

// Whether the panel's Store button asked for its settings to be kept with the next programming.
bool& storeRequested(App& app, int ch, Family family);

void wireProgrammingHandlers(App& app);

}  // namespace vm
