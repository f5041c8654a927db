// Identification of the device and its general controls.
#pragma once

#include <string>

namespace vm {

struct App;

void Query_gomb(App& app);
void Output_Selector_gombok_valtoznak(App& app);
void Store_Output_Selector_gomb(App& app);
void TS_off_Gomb(App& app);
void Reset_Gomb(App& app);
// Run by Timer1 on every reply that begins "KT-Net".
void identificationUpdate(App& app);
// "Device Name" lookup in SettingsFile; "Unknown Device" when missing.
std::string deviceName(App& app, int typeCode);

}  // namespace vm
