/*
 * Builds the application around one window model, four timers and the socket module, then hands
 * every subsystem its handlers through the wiring functions. start() runs main-window creation,
 * then socket-window creation, then hides the About box, and logs each step in that order.
 * Main-window creation sizes the form, takes the current directory as the program folder,
 * zero-fills three buffers and reads the settings file found under its Settings folder. The
 * destructor and exitProgram both stop the timers and the socket. Only exitProgram releases the
 * buffers and asks the platform to quit.
 */
#include "ui/App.h"

#include "settings/Settings.h"
#include "ui/Wiring.h"

namespace vm {

// Members initialise in declaration order, so window exists before model binds to window.model(),
// and all four timers exist before Socket is built from *this.
App::App(Platform& p)
    : platform(p),
      model(window.model()),
      Timer1(p.timers.createTimer()),
      Timer2(p.timers.createTimer()),
      Timer3(p.timers.createTimer()),
      Timer4(p.timers.createTimer()),
      Socket(*this) {
    Timer1->setInterval(300);
    Timer2->setInterval(2000);
    Timer3->setInterval(400);
    Timer4->setInterval(1000);
    wireHandlers();
}

App::~App() {
    // Each timer is disabled and its handler cleared before the members are destroyed, so a late
    // tick cannot call back into an App being torn down.
    for (Timer* t : {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get()}) {
        t->setEnabled(false);
        t->onTimer = nullptr;
    }
    Socket.deactivate();
}

void App::wireHandlers() {
    wireViewHandlers(*this);
    wireAddressHandlers(*this);
    wireSettingsHandlers(*this);
    wireChannelHandlers(*this);
    wireLinkHandlers(*this);
    wireMonitoringHandlers(*this);
    wireDeviceHandlers(*this);
    wireMenuCommands(*this);
}

void App::start() {
    FormQ_OnCreate();
    startupLog.push_back("FormQ_OnCreate");
    Socket.Form_Oncreate();
    startupLog.push_back("Form_Oncreate");
    model["AboutBox"].setVisible(false);
    startupLog.push_back("AboutBox");
}

void App::FormQ_OnCreate() {
    Component& form = model["FormQ"];
    form.setGeometry({0, 0, MainWindow::kClientWidth, MainWindow::kClientHeight});
    ProgramFolder = platform.currentDirectory;
    // Each buffer is refilled with kBufferSize (6400) zero bytes, which also undoes a release by
    // exitProgram.
    ProgramBuffer.assign(kBufferSize, 0);
    StatusBuffer.assign(kBufferSize, 0);
    ScratchBuffer.assign(kBufferSize, 0);
    buffersReleased = false;
    CommState = 0;
    for (int ch = 1; ch <= 4; ++ch) {
        window.qpsk(ch).store->setTag(0);
        window.s2(ch).store->setTag(0);
    }
    model["SpeedButton13"].setTag(0);
    SettingsFile = joinPath(joinPath(ProgramFolder, "Settings"), "TQ3460a.ini");
    // Settings are read only after the folder, buffers and channel tags are set, and status
    // display is switched on only afterwards.
    ReadSettings(*this, SettingsFile);
    StatusDisplayEnabled = true;
    dialogFolder = joinPath(ProgramFolder, "Settings");
}

void App::exitProgram() {
    for (Timer* t : {Timer1.get(), Timer2.get(), Timer3.get(), Timer4.get()}) t->setEnabled(false);
    Socket.deactivate();
    ProgramBuffer.clear();
    ProgramBuffer.shrink_to_fit();
    StatusBuffer.clear();
    StatusBuffer.shrink_to_fit();
    ScratchBuffer.clear();
    ScratchBuffer.shrink_to_fit();
    buffersReleased = true;
    // quit is optional; without it exitProgram only stops the timers and socket and releases the
    // buffers.
    if (platform.quit) platform.quit();
}

}  // namespace vm
