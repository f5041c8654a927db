// The channel programming exchange: Enable On, Load Data, Enable Off.
#pragma once

namespace vm {

struct App;

// Timer4 in CommState 200 with a 25-byte reply: sends the Load Data datagram.
void loadDataStep(App& app);
// Button10 while a panel is in programming mode.
void startProgramming(App& app);

}  // namespace vm
