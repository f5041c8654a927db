/*
 * Defines the QPSK and S2 status entry points, each given the application and an int.
 */
#include "status/StatusPages.h"

#include "ui/App.h"

namespace vm {

void ShowQpskStatus(App&, int) {}
void ShowS2Status(App&, int) {}

}  // namespace vm
