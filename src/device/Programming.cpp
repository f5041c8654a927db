#include "device/Programming.h"

#include "ui/App.h"

namespace vm {

void loadDataStep(App&) {}
void startProgramming(App&) {}

}  // namespace vm
