#include "widgets/Program.h"

#include "widgets/ProgramIcon.h"
#include "widgets/WindowStyle.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QLoggingCategory>

#include <cstdio>

namespace vm::widgets {

namespace {

// Longer than a device on the local network takes to answer plus the 20 ms the reply shortens the wait
// to, short enough that an unanswered request shows its cleared panels at once.
constexpr int kPaintHoldLimitMs = 40;

// Datagrams the link does not take as the device's reply; shown with QT_LOGGING_RULES="velmaren.link.debug=true".
Q_LOGGING_CATEGORY(linkLog, "velmaren.link", QtInfoMsg)

}  // namespace

void applyLookAndFeel() {
    QApplication::setStyle(createWindowStyle());
    QApplication::setWindowIcon(programIcon());
    QFont f("DejaVu Sans Condensed");
    f.setPixelSize(11);
    QApplication::setFont(f);
}

Program::Program(ProgramOptions options) {
    if (options.loopbackOnly) network_.allowSend = [](const std::string& a) { return isLoopbackAddress(a); };
    Dialogs& dialogs = options.dialogs ? *options.dialogs : static_cast<Dialogs&>(qtDialogs_);
    platform_ = std::make_unique<Platform>(Platform{timers_, network_, clock_, locale_, shell_, dialogs,
                                                    QDir::currentPath().toStdString(), [] {
                                                        // Ends the event loop without closing the windows
                                                        // first: a close would run the close prompt.
                                                        QApplication::exit(0);
                                                    }});
    app_ = std::make_unique<App>(*platform_);
    // The panels of both families share the places of the four channels and the logic shows one family
    // each; the About box waits for its menu. Each is built when first shown.
    std::set<std::string> deferred{"AboutBox"};
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch) deferred.insert(app_->window.panel(f, ch).panel->name());
    view_ = std::make_unique<View>(app_->model, std::move(deferred));
    qtDialogs_.setParent(view_->mainWindow());
    binder_ = std::make_unique<Binder>(app_->model, *view_);
    binder_->showAll();
    history_ = std::make_unique<HistoryFeature>(app_->events, platform_->dialogs, app_->files.programFolder, *view_);
    // The alarms file of the user's configuration folder, never the settings file; a wrong one is told on
    // standard error and the defaults apply.
    std::string alarmWarning;
    const alarms::AlarmConfig alarmConfig = notify::windowAlarmConfig(&alarmWarning);
    if (!alarmWarning.empty()) std::fprintf(stderr, "velmaren: %s\n", alarmWarning.c_str());
    alarms_ = std::make_unique<notify::WindowAlarms>(
        alarmConfig, app_->events, timers_, [] { return QDateTime::currentMSecsSinceEpoch(); },
        [this] { return app_->link.deviceAddress; }, history_->recorder(),
        [](const std::string& line) { std::fprintf(stderr, "velmaren: %s\n", line.c_str()); });
    history_->setMarginThresholds(alarmConfig.policy.marginWarningDb, alarmConfig.policy.marginCriticalDb);
    // A reply due within the designed 20 ms is shown in the same paint as what its request cleared.
    paintHold_ = std::make_unique<PaintHold>(view_->mainWindow(), kPaintHoldLimitMs);
    paintHold_->onRelease = [this] { binder_->holdMemos(false); };
    app_->link.onReplyExpected = [this] {
        paintHold_->hold();
        binder_->holdMemos(true);
    };
    app_->link.onWaitOver = [this] { paintHold_->release(); };
    app_->link.onDiscard = [](const std::string& line) { qCDebug(linkLog, "%s", line.c_str()); };
}

Program::~Program() {
    app_->link.onReplyExpected = nullptr;
    app_->link.onWaitOver = nullptr;
    app_->link.onDiscard = nullptr;
    paintHold_->onRelease = nullptr;
    paintHold_.reset();
    alarms_.reset();
    history_.reset();
    binder_.reset();
    app_.reset();  // stops timers and sockets before the widgets go
    view_.reset();
}

void Program::start() {
    app_->start();
    view_->buildShown();
    MainFrame* w = view_->mainWindow();
    const Component& form = app_->model["FormQ"];
    w->move(form.left(), form.top());
    w->show();
}

}  // namespace vm::widgets
