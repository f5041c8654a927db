// Signal history, event log and lock alarms beside the main window: the recorder fed by the running program,
// the two windows, their View menu entries, the event file of `--log`, and a tray message for an alarm.
#pragma once

#include "events/EventBus.h"
#include "history/EventFile.h"
#include "platform/Dialogs.h"
#include "history/Recorder.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QSystemTrayIcon;

namespace vm {
}

namespace vm::widgets {

class EventLogWindow;
class HistoryWindow;
class View;

class HistoryFeature : public QObject {
public:
    // Listens to `events`; asks `dialogs` where to export, starting in `exportFolder`.
    HistoryFeature(events::EventBus& events, Dialogs& dialogs, const std::string& exportFolder, View& view);
    ~HistoryFeature() override;

    // Appends every event from now on to `path` as JSON Lines.
    bool openEventFile(const std::string& path, std::string* error);

    history::Recorder& recorder() { return recorder_; }
    // The alarm thresholds the Signal history's margin chart draws.
    void setMarginThresholds(double warningDb, double criticalDb);
    HistoryWindow& historyWindow();
    EventLogWindow& eventLogWindow();
    QAction* historyAction() const { return historyAction_; }
    QAction* eventLogAction() const { return eventLogAction_; }

private:
    void addMenuEntries(View& view);
    void onEvent(const history::Event& e);
    void notifyAlarm(const history::Event& e);

    Dialogs& dialogs_;
    const std::string& exportFolder_;
    View& view_;
    history::Recorder recorder_;
    std::function<void()> detach_;
    history::EventFile file_;
    bool fileFailing_ = false;
    std::unique_ptr<HistoryWindow> historyWindow_;
    double marginWarningDb_ = 1.0, marginCriticalDb_ = 0.0;
    std::unique_ptr<EventLogWindow> eventLogWindow_;
    QAction* historyAction_ = nullptr;
    QAction* eventLogAction_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};

// Name of the extra windows for the driver: "history" or "events".
QWidget* historyFeatureWindow(HistoryFeature& feature, const std::string& name);

}  // namespace vm::widgets
