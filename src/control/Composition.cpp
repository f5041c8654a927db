// The composition root: the program's creation, where every controller is wired to the window, the link and
// the events; its start-up and its exit. App itself (control/App.h) only holds what they share.
#include "control/App.h"

#include "control/CommentLine.h"
#include "control/GeneralControls.h"
#include "control/SettingsControls.h"
#include "control/Wiring.h"

namespace vm {

// The four timers in the order they have always been created (timers due at the same moment fire in this order).
struct App::Timers {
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

App::App(Platform& p) : App(p, createTimers(p.timers)) {}

App::App(Platform& p, Timers&& timers)
    : platform(p),
      model(window.model()),
      repetitionTimer(std::move(timers.repetition)),
      lampTimer(std::move(timers.lamp)),
      link(p.network, std::move(timers.general), std::move(timers.reading)) {
    repetitionTimer->setInterval(timing::kRepetitionMs);
    lampTimer->setInterval(timing::kLampMs);
    link.onSendFailed = [this] { events.publish(events::Outcome::SendFailed); };
    wireCommentLine(*this);
    wireHandlers();
}

App::~App() {
    for (Timer* t : {repetitionTimer.get(), lampTimer.get()}) {
        t->setEnabled(false);
        t->onTimer = nullptr;
    }
}

void App::wireHandlers() {
    wireViewHandlers(*this);
    wireAddressHandlers(*this);
    wireSettingsHandlers(*this);
    wireChannelHandlers(*this);
    wireExchanges(*this);
    wireMonitoringHandlers(*this);
    wireGeneralControls(*this);
    wireProgrammingHandlers(*this);
    wireMenuCommands(*this);
}

void App::start() {
    createMainWindow();
    startupLog.push_back("main window");
    model["FormR"].setVisible(false);
    link.create();
    startupLog.push_back("device link");
    model["AboutBox"].setVisible(false);
    startupLog.push_back("AboutBox");
}

void App::createMainWindow() {
    Component& form = model["FormQ"];
    form.setGeometry({0, 0, MainWindow::kClientWidth, MainWindow::kClientHeight});
    files.programFolder = platform.currentDirectory;
    programBuffer.assign(kProgramBufferSize, 0);
    buffersReleased = false;
    link.setState(ExchangeState::Idle);
    selections = {};
    setSelectedOutput(*this, 0);
    files.settingsFile = joinPath(joinPath(files.programFolder, "Settings"), "TQ3460a.ini");
    readSettings(*this, files.settingsFile);
    statusDisplayEnabled = true;
    files.dialogFolder = joinPath(files.programFolder, "Settings");
}

void App::exitProgram() {
    for (Timer* t : {&link.generalTimer(), repetitionTimer.get(), lampTimer.get(), &link.readingTimer()})
        t->setEnabled(false);
    link.deactivate();
    programBuffer.clear();
    programBuffer.shrink_to_fit();
    buffersReleased = true;
    if (platform.quit) platform.quit();
}

}  // namespace vm
