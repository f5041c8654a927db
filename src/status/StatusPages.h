// The status pages of both demodulator families, drawn from the reply held in RxBuffer.
#pragma once

namespace vm {

struct App;

void ShowQpskStatus(App& app, int channel);
void ShowS2Status(App& app, int channel);

}  // namespace vm
