/*
 * Runs the programming exchange. Store_gomb or startProgramming builds the four records, then
 * openProgramming sends Enable On with CommState 200 and Timer4 armed. When Timer4 later handles
 * the reply, loadDataStep sends the Load Data datagram with CommState 210.
 */
#include "device/Programming.h"

#include "channel/ProgramRecord.h"
#include "link/Requests.h"
#include "link/Transaction.h"
#include "ui/App.h"

namespace vm {
namespace {

constexpr int kResponseMs = 300;

}  // namespace

void loadDataStep(App& app) {
    app.CommState = 210;
    app.Socket.RxLength = 0;
    app.Socket.TxMessage = requests::loadDataHeader();
    clearMemos(app);
    // The datagram goes out whole: header, the programming text and the four records.
    app.Socket.send(requests::loadData(app.ProgramBuffer));
    arm(*app.Timer4, kResponseMs);
}

void openProgramming(App& app) {
    app.CommState = 200;
    sendRequest(app, requests::enableOn(), *app.Timer4, kResponseMs);
}

void startProgramming(App& app) {
    BuildProgramRecords(app);
    openProgramming(app);
}

void Store_gomb(App& app, int ch, Family family) {
    ChannelPanel& panel = app.window.panel(family, ch);
    if (!panel.programming->down()) {
        app.setComment(programming::kStoreAborted);
        return;
    }
    // The Store button's tag is set to 1 before the exchange starts, marking this panel.
    panel.store->setTag(1);
    lampOn(app);
    startProgramming(app);
}

void wireProgrammingHandlers(App& app) {
    // ch and family are captured by value, so each of the eight handlers keeps its own panel.
    for (Family family : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch)
            app.model.on(panelNames(family, ch).store, Event::Click, [&app, ch, family] { Store_gomb(app, ch, family); });
}

}  // namespace vm
