// The View switch between the QPSK and the S2 family, and showing one channel's family.
#pragma once

namespace vm {

struct App;

void showQpskView(App& app);
void showS2View(App& app);
// Sets the channel's DemodKind (1 QPSK, else S2) and shows and enables only that family's panel.
void showFamily(App& app, int channel, int demodKind);

}  // namespace vm
