// The one-request-at-a-time transaction state machine: lamps, response timers and their handlers.
#pragma once

#include "platform/Bytes.h"
#include "platform/Timer.h"

namespace vm {

struct App;

void lampOn(App& app);                    // Panel24 green, Timer3 enabled
void T3_zoldLEDkialszik(App& app);        // Timer3: lamp off
void Timer1_csenget_ACK_jott(App& app);   // Timer1: general controls
void T4_olvasasiCiklus_kezelo(App& app);  // Timer4: reading and programming
void clearMemos(App& app);                // empties Memo1..Memo8

// Sends Socket.TxMessage (communication error into the comment line on failure).
bool sendTxMessage(App& app);
// The steps every request ends with: RxLength := 0, TxMessage := request, send, arm the timer.
// The timer is armed even when the send failed, so the no-answer message follows.
void sendRequest(App& app, Bytes request, Timer& timer, int intervalMs);
// Sets the interval and enables the timer.
void arm(Timer& timer, int intervalMs);

}  // namespace vm
