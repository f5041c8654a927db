#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void wireChannelHandlers(App&) {}

}  // namespace vm
