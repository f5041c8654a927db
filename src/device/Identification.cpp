#include "device/Identification.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void Query_gomb(App&) {}
void Output_Selector_gombok_valtoznak(App&) {}
void Store_Output_Selector_gomb(App&) {}
void TS_off_Gomb(App&) {}
void Reset_Gomb(App&) {}
void identificationUpdate(App&) {}
std::string deviceName(App&, int) { return "Unknown Device"; }
void wireDeviceHandlers(App&) {}

}  // namespace vm
