// Each controller registers its event and timer handlers on the application here.
#pragma once

namespace vm {

struct App;

void wireViewHandlers(App& app);         // View menu
void wireAddressHandlers(App& app);      // device address controls
void wireSettingsHandlers(App& app);     // File menu, close prompt
void wireChannelHandlers(App& app);      // LNB, frequency and FEC boxes, panel modes, input filters
void wireExchanges(App& app);            // the exchange table, the activity lamp
void wireMonitoringHandlers(App& app);   // reading mode, the repetition timer, Button10
void wireGeneralControls(App& app);      // Query, Out buttons, Store, Do not Send TS, Reset
void wireProgrammingHandlers(App& app);  // the eight Store buttons
void wireMenuCommands(App& app);         // help, companion programs, web page, About dialog

}  // namespace vm
