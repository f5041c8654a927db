// The activity lamp that lights for each request, and the status memos the exchanges empty.
#pragma once

namespace vm {

struct App;

void lampOn(App& app);      // Panel24 lit, the lamp timer started
void lampOff(App& app);     // the lamp timer: Panel24 unlit
void clearMemos(App& app);  // empties Memo1..Memo8

}  // namespace vm
