// The monitoring read cycle: single and repeated reading, the read request and the status dispatch.
#pragma once

namespace vm {

struct App;

void Single_Continous(App& app);
void T2_Ismetelt_olvasas_kezdodik(App& app);
void Read_Write_Single_Gomb(App& app);
// Disables Timer2, checks "Single" and unchecks "Repetition Time 2 sec".
void stopRepeatedReading(App& app);
void sendReadRequest(App& app);
// Timer4 in CommState 101.
void statusDispatch(App& app);

}  // namespace vm
