// The channel programming exchange: Enable On, Load Data, Enable Off, started by "Load program to Device" or by a
// channel panel's "Store" button.
#pragma once

#include "ui/PanelTables.h"

namespace vm {

struct App;

namespace programming {
constexpr const char* kStoreAborted =
    "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !";
}  // namespace programming

// Timer4 in CommState 200 with a 25-byte reply: sends the Load Data datagram.
void loadDataStep(App& app);
// Button10 while a panel is in programming mode (its handler has lit the activity lamp already): builds the four
// records and opens programming.
void startProgramming(App& app);
// Sends Enable On in CommState 200 and arms Timer4.
void openProgramming(App& app);
// Store1_gomb..Store4_gomb (QPSK) and Store1_S2..Store4_S2: programs all four channels and asks the device to keep
// this channel's settings; refused while the panel is read-only.
void Store_gomb(App& app, int ch, Family family);

// Binds the eight Store buttons.
void wireProgrammingHandlers(App& app);

}  // namespace vm
