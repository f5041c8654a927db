// The monitoring read cycle: single and repeated reading, the read request and the status dispatch.
#pragma once

namespace vm {

struct App;
struct ChannelPanel;

void Single_Continous(App& app);
void T2_Ismetelt_olvasas_kezdodik(App& app);
void Read_Write_Single_Gomb(App& app);
// Disables Timer2, checks "Single", unchecks "Repetition Time 2 sec" and enables Button10: single mode, as a
// click on "Single" leaves it.
void stopRepeatedReading(App& app);
void sendReadRequest(App& app);
// Timer4 in CommState 101.
void statusDispatch(App& app);
// The fields of a panel as a read from the device (and the read-only mode) leaves them before the reply.
void resetPanelForReading(ChannelPanel& panel);

}  // namespace vm
