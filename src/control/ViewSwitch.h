// The View switch between the QPSK and the S2 family, and showing one channel's family.
#pragma once

#include "channel/Family.h"

namespace vm {

struct App;

void showQpskView(App& app);
void showS2View(App& app);
// Sets the channel's family and shows and enables only that family's panel.
void showFamily(App& app, int channel, Family family);

}  // namespace vm
