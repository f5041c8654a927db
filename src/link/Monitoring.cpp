#include "link/Monitoring.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void Single_Continous(App&) {}
void T2_Ismetelt_olvasas_kezdodik(App&) {}
void Read_Write_Single_Gomb(App&) {}
void stopRepeatedReading(App&) {}
void sendReadRequest(App&) {}
void statusDispatch(App&) {}
void wireMonitoringHandlers(App&) {}

}  // namespace vm
