// The composition root: the window model, the device link, the events, and the owner of each behaviour, each given
// only the window parts, the link and the events it uses. Only this file and Composition.cpp know them all.
#pragma once

#include "control/ActivityLamp.h"
#include "control/Address.h"
#include "control/ChannelOps.h"
#include "control/ChannelState.h"
#include "control/GeneralControls.h"
#include "control/MenuCommands.h"
#include "control/Monitoring.h"
#include "control/PanelModes.h"
#include "control/ProgrammingControls.h"
#include "control/SettingsControls.h"
#include "control/ViewSwitch.h"
#include "control/CommentTexts.h"
#include "events/EventBus.h"
#include "link/DeviceLink.h"
#include "platform/Platform.h"
#include "window/MainWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace vm {

struct App {
    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up: the main window's creation, the link's creation, the About dialog.
    void start();
    // Releases the programming buffer and ends the program (the exit paths).
    void exitProgram();

    Platform& platform;
    MainWindow window;
    ComponentModel& model;  // window.model()

    std::unique_ptr<Timer> repetitionTimer;  // two-second repeated reading
    std::unique_ptr<Timer> lampTimer;        // the activity lamp
    DeviceLink link;
    // Every exchange's outcome and every decoded status reply, for the comment line, the history and the rest.
    events::EventBus events;

    ProgramFiles files;
    ChannelState state;

    ActivityLamp lamp;
    ViewSwitch view;
    ChannelPanels panels;
    Programming programming;
    ReadCycle reading;
    PanelModes modes;
    GeneralControls general;
    AddressSelector address;
    SettingsControls settings;
    MenuCommands menu;

    // Names of the start-up steps as they ran, for tests of the order.
    std::vector<std::string> startupLog;

private:
    struct Timers;
    static Timers createTimers(TimerFactory& factory);
    App(Platform& platform, Timers&& timers);
    void createMainWindow();
    void wireHandlers();
};

}  // namespace vm
