#include "widgets/history/HistoryFeature.h"

#include "widgets/View.h"
#include "widgets/history/EventLogWindow.h"
#include "widgets/history/HistoryWindow.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

#include <cstdio>

namespace vm::widgets {
namespace {

// Conventional keys for commands of the specified menus; their captions stay as they are. Written out rather
// than taken from the platform theme, which has no Quit key on some desktops.
const std::pair<const char*, const char*> kMenuKeys[] = {
    {"LoadSettingsfrom1", "Ctrl+O"},
    {"SaveSettingsas1", "Ctrl+S"},
    {"Exit1", "Ctrl+Q"},
    {"TQ34602", "F1"},
};

}  // namespace

HistoryFeature::HistoryFeature(events::EventBus& events, Dialogs& dialogs, const std::string& exportFolder,
                               View& view)
    : dialogs_(dialogs), exportFolder_(exportFolder), view_(view), recorder_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    recorder_.addEventListener([this](const history::Event& e) { onEvent(e); });
    recorder_.addSampleListener([this] {
        if (historyWindow_) historyWindow_->readingsChanged();
    });
    detach_ = history::attach(recorder_, events);
    addMenuEntries(view);
}

HistoryFeature::~HistoryFeature() { detach_(); }

// The two windows are built when first asked for: each starts from what the recorder holds, and building
// the charts would double the main window's start-up.
HistoryWindow& HistoryFeature::historyWindow() {
    if (!historyWindow_) {
        historyWindow_ = std::make_unique<HistoryWindow>(recorder_, [this]() -> std::optional<std::string> {
            return dialogs_.saveFile(
                {"csv", "CSV files (*.csv)|*.csv|All files (*.*)|*.*", "Export CSV", exportFolder_});
        });
        historyWindow_->reportError = [this](const std::string& text) { dialogs_.showError(text); };
        historyWindow_->setMarginThresholds(marginWarningDb_, marginCriticalDb_);
    }
    return *historyWindow_;
}

void HistoryFeature::setMarginThresholds(double warningDb, double criticalDb) {
    marginWarningDb_ = warningDb;
    marginCriticalDb_ = criticalDb;
    if (historyWindow_) historyWindow_->setMarginThresholds(warningDb, criticalDb);
}

EventLogWindow& HistoryFeature::eventLogWindow() {
    if (!eventLogWindow_) eventLogWindow_ = std::make_unique<EventLogWindow>(recorder_);
    return *eventLogWindow_;
}

void HistoryFeature::addMenuEntries(View& view) {
    for (const auto& [name, key] : kMenuKeys)
        if (auto* a = qobject_cast<QAction*>(view.widget(name))) a->setShortcut(QKeySequence(key));
    auto* menu = qobject_cast<QMenu*>(view.widget("View1"));
    if (!menu) return;
    menu->addSeparator();
    historyAction_ = menu->addAction("Signal history", QKeySequence(Qt::CTRL | Qt::Key_H));
    historyAction_->setObjectName("SignalHistoryAction");
    eventLogAction_ = menu->addAction("Event log", QKeySequence(Qt::CTRL | Qt::Key_L));
    eventLogAction_->setObjectName("EventLogAction");
    auto raise = [](QWidget* w) {
        w->show();
        w->raise();
        w->activateWindow();
    };
    connect(historyAction_, &QAction::triggered, this, [this, raise] { raise(&historyWindow()); });
    connect(eventLogAction_, &QAction::triggered, this, [this, raise] { raise(&eventLogWindow()); });
}

bool HistoryFeature::openEventFile(const std::string& path, std::string* error) {
    return file_.open(path, error);
}

void HistoryFeature::onEvent(const history::Event& e) {
    if (eventLogWindow_) eventLogWindow_->addEvent(e);
    // The device falling silent or answering again brings no reading, yet changes what the charts shade.
    if (historyWindow_) historyWindow_->readingsChanged();
    if (file_.isOpen()) {
        const bool ok = file_.append(e);
        if (!ok && !fileFailing_) std::fprintf(stderr, "velmaren: cannot append to the event log file\n");
        fileFailing_ = !ok;
    }
    // The tray tells of what the alarm policy raises, not of every flicker of a lock.
    if (e.kind == history::EventKind::AlarmRaised) notifyAlarm(e);
}

void HistoryFeature::notifyAlarm(const history::Event& e) {
    QWidget* main = view_.mainWindow();
    if (!main || main->isActiveWindow() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), this);
        tray_->setToolTip("Velmaren");
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { historyAction_->trigger(); });
    }
    tray_->show();
    tray_->showMessage("Alarm", QString::fromStdString(e.text), QSystemTrayIcon::Warning);
}

QWidget* historyFeatureWindow(HistoryFeature& feature, const std::string& name) {
    if (name == "history") return &feature.historyWindow();
    if (name == "events") return &feature.eventLogWindow();
    return nullptr;
}

}  // namespace vm::widgets
