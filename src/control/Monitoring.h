// The monitoring read cycle: single and repeated reading, the read request and the status reply into the pages.
#pragma once

#include "events/DeviceEvents.h"
#include "window/PanelTables.h"

namespace vm {

struct App;
struct ChannelPanel;

void readingModeChanged(App& app);  // RadioButton1 and RadioButton2
void repeatedRead(App& app);        // the repetition timer
void readOrProgram(App& app);       // Button10: reads when every panel on screen is read-only, programs otherwise
// Unchecks "Repetition Time 2 sec", checks "Single", stops the repetition timer and enables Button10: single mode,
// as a click on "Single" leaves it.
void stopRepeatedReading(App& app);
void requestStatus(App& app);
// The reading timer after the status reply: checks its length and shows each channel's block on its family's page.
void showStatusReply(App& app);
// The reading timer with nothing received: every panel on screen redrawn from an all-zero status.
void showNoStatus(App& app);
// A reading into its channel's page of the reading's family (while the status display is on).
void showReading(App& app, int channel, const events::StatusReadings::value_type& reading);
// Block `channel` of the reply in the link, decoded as `family`, into that channel's page of `family`.
void showStatusPage(App& app, int channel, Family family);
// The fields of a panel as a read from the device (and the read-only mode) leaves them before the reply.
void resetPanelForReading(ChannelPanel& panel);

}  // namespace vm
