// The composition root: the program's creation, where every owner is given its window parts, the link and the
// events and wired to the window's events; its start-up and its exit.
#include "control/App.h"

#include "control/CommentLine.h"
#include "control/Exchanges.h"

namespace vm {

// The four timers in the order they have always been created (timers due at the same moment fire in this order).
struct App::Timers {
    // Only repetition and lamp stay with App; general and reading are handed to the link in the
    // constructor.
    std::unique_ptr<Timer> general, repetition, lamp, reading;
};

App::Timers App::createTimers(TimerFactory& factory) {
    Timers t;
    t.general = factory.createTimer();
    t.repetition = factory.createTimer();
    t.lamp = factory.createTimer();
    t.reading = factory.createTimer();
    return t;
}

// Delegating lets the timers exist before any member initialiser needs them, and createTimers
// fixes their creation order whatever the member order is.
App::App(Platform& p) : App(p, createTimers(p.timers)) {}

// Members are built in their declaration order in App, not this list's order: window precedes
// model, lampTimer precedes lamp, and repetitionTimer precedes reading, which is what makes these
// references valid.
App::App(Platform& p, Timers&& timers)
    : platform(p),
      model(window.model()),
      repetitionTimer(std::move(timers.repetition)),
      lampTimer(std::move(timers.lamp)),
      link(p.network, std::move(timers.general), std::move(timers.reading)),
      lamp(*window.device().activityLamp, *lampTimer),
      view(window, state),
      panels(window, state),
      programming(window, state, panels, link, events, lamp, p.clock),
      reading(window, state, view, programming, link, *repetitionTimer, lamp, events, p.locale),
      modes(window, panels, reading),
      general(window, link, events, lamp, reading, files.settingsFile),
      address(window.address(), link),
      settings({window, state, panels, view, address, link, p, files}, [this] { exitProgram(); }),
      menu(window, p.shell, files.programFolder) {
    repetitionTimer->setInterval(timing::kRepetitionMs);
    lampTimer->setInterval(timing::kLampMs);
    // A failed send becomes a SendFailed event, which the comment line shows as the communication
    // error.
    link.onSendFailed = [this] { events.publish(events::Outcome::SendFailed); };
    // Attached before the owners are wired, so it is added ahead of any listener they add there.
    attachCommentLine(events, window.commentLine());
    wireHandlers();
}

App::~App() {
    // Only the two timers App owns are stopped and have their callbacks dropped, so no later tick
    // calls a handler that captures members being destroyed.
    for (Timer* t : {repetitionTimer.get(), lampTimer.get()}) {
        t->setEnabled(false);
        t->onTimer = nullptr;
    }
}

void App::wireHandlers() {
    view.wire(model);
    address.wire(model);
    settings.wire(model);
    panels.wire(model);
    modes.wire(model);
    // The table's handlers hold references to general, reading and programming, which are already
    // constructed here.
    wireExchanges({general, reading, programming, link, events, window});
    reading.wire(model);
    general.wire(model);
    programming.wire(model);
    menu.wire(model);
}

// Each step's name is appended to startupLog as it completes, so tests can check the order.
void App::start() {
    createMainWindow();
    startupLog.push_back("main window");
    model["FormR"].setVisible(false);
    link.create();
    startupLog.push_back("device link");
    model["AboutBox"].setVisible(false);
    startupLog.push_back("AboutBox");
}

// programFolder must be set before the settings path is built from it and read, and before
// dialogFolder is derived; the buffer allocated here is released in exitProgram; selections reset
// to memoryIndex 0 with no store request.
void App::createMainWindow() {
    Component& form = model["FormQ"];
    form.setGeometry({0, 0, MainWindow::kClientWidth, MainWindow::kClientHeight});
    files.programFolder = platform.currentDirectory;
    programming.allocateBuffer();
    link.setState(ExchangeState::Idle);
    state.selections = {};
    general.setSelectedOutput(0);
    files.settingsFile = joinPath(joinPath(files.programFolder, "Settings"), "TQ3460a.ini");
    settings.read(files.settingsFile);
    reading.statusDisplayEnabled = true;
    files.dialogFolder = joinPath(files.programFolder, "Settings");
}

void App::exitProgram() {
    // All four timers stop before the link is deactivated and the buffer released, so no pending
    // step such as LoadData, which reads the programming buffer, runs afterwards.
    for (Timer* t : {&link.generalTimer(), repetitionTimer.get(), lampTimer.get(), &link.readingTimer()})
        t->setEnabled(false);
    link.deactivate();
    programming.releaseBuffer();
    // quit is optional; without it this only stops the timers, the link and the buffer.
    if (platform.quit) platform.quit();
}

}  // namespace vm
