// The real program: Qt's platform, the application logic and the bound window, created in start-up order.
#pragma once

#include "widgets/Binder.h"
#include "widgets/PaintHold.h"
#include "widgets/View.h"
#include "widgets/history/HistoryFeature.h"
#include "platform/qt/QtPlatform.h"
#include "control/App.h"
#include "notify/WindowAlarms.h"

#include <memory>

namespace vm::widgets {

struct ProgramOptions {
    Dialogs* dialogs = nullptr;  // the Qt dialogs unless given
    bool loopbackOnly = false;   // refuse to send outside 127.0.0.0/8 (test tools)
};

class Program {
public:
    explicit Program(ProgramOptions options = {});
    ~Program();

    // Start-up: the logic's creation handlers run, then the window is shown.
    void start();

    App& app() { return *app_; }
    View& view() { return *view_; }
    HistoryFeature& history() { return *history_; }
    notify::WindowAlarms& alarms() { return *alarms_; }
    Binder& binder() { return *binder_; }

private:
    QtTimerFactory timers_;
    QtNetwork network_;
    QtClock clock_;
    QtLocale locale_;
    QtShell shell_;
    QtDialogs qtDialogs_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<App> app_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Binder> binder_;
    std::unique_ptr<HistoryFeature> history_;
    std::unique_ptr<notify::WindowAlarms> alarms_;
    std::unique_ptr<PaintHold> paintHold_;
};

// The application font and style the window was laid out for.
void applyLookAndFeel();

}  // namespace vm::widgets
