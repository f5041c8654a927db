// Each subsystem registers its event and timer handlers on the application here.
#pragma once

namespace vm {

struct App;

void wireViewHandlers(App& app);        // ui: View menu
void wireAddressHandlers(App& app);     // ui: device address controls
void wireSettingsHandlers(App& app);    // settings: File menu, close prompt
void wireChannelHandlers(App& app);     // channel: LNB, frequency and FEC boxes
void wireLinkHandlers(App& app);        // link: Timer1, Timer3, Timer4, the command socket
void wireMonitoringHandlers(App& app);  // link: reading mode, Timer2, Button10
void wireDeviceHandlers(App& app);      // device: Query, Out buttons, Store, Do not Send TS, Reset
void wireMenuCommands(App& app);        // ui: help, companion programs, web page, About dialog

}  // namespace vm
