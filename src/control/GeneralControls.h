// Identification of the device and its general controls: Query, the Out buttons and their Store, Do not Send TS
// and Reset, and what their replies show.
#pragma once

#include <string>

namespace vm {

struct App;

void queryDevice(App& app);            // Button9
void outputButtonsChanged(App& app);   // SpeedButton13..16
void storeOutputSelector(App& app);    // SpeedButton17
void switchOffTransportStream(App& app);  // Button5
void resetDevice(App& app);            // Button11

// The selected output (0, 1, 2, 4 or 8), also kept in SpeedButton13's tag where the window shows it.
void setSelectedOutput(App& app, int value);

// Every reply to a general control: the device's identity into the labels, the About box and the Out buttons.
// A reply too short to hold the identification fields is the size error and shows nothing (false): it would
// otherwise be read over what the buffer kept of an earlier reply.
bool showIdentity(App& app);
// The general response timer ran out with nothing received.
void showNoAnswer(App& app);
// The reset's wait is over.
void finishReset(App& app);
// "Device Name" lookup in the settings file; "Unknown Device" when missing.
std::string deviceName(App& app, int typeCode);

void wireGeneralControls(App& app);

}  // namespace vm
