#include "link/Transaction.h"

#include "ui/App.h"
#include "ui/Wiring.h"

namespace vm {

void lampOn(App&) {}
void T3_zoldLEDkialszik(App&) {}
void Timer1_csenget_ACK_jott(App&) {}
void T4_olvasasiCiklus_kezelo(App&) {}
void clearMemos(App&) {}
bool sendTxMessage(App& app) { return app.Socket.send(app.Socket.TxMessage); }
void arm(Timer& timer, int intervalMs) {
    timer.setInterval(intervalMs);
    timer.setEnabled(true);
}
void wireLinkHandlers(App&) {}

}  // namespace vm
