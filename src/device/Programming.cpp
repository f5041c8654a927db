#include "device/Programming.h"

#include "link/Requests.h"
#include "link/Transaction.h"
#include "ui/App.h"

namespace vm {

void loadDataStep(App& app) {
    app.CommState = 210;
    app.Socket.RxLength = 0;
    app.Socket.TxMessage = requests::loadDataHeader();
    clearMemos(app);
    // The datagram goes out whole: header, the programming text and the four records.
    app.Socket.send(requests::loadData(app.ProgramBuffer));
    arm(*app.Timer4, 300);
}

void startProgramming(App&) {}

}  // namespace vm
