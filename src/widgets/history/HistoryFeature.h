// Signal history, event log and lock alarms beside the main window: the recorder fed by the running program,
// the two windows, their View menu entries, the event file of `--log`, and a tray message for an alarm.
#pragma once

#include "history/EventFile.h"
#include "history/Recorder.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QSystemTrayIcon;

namespace vm {
struct App;
}

namespace vm::widgets {

class EventLogWindow;
class HistoryWindow;
class View;

class HistoryFeature : public QObject {
public:
    HistoryFeature(App& app, View& view);
    ~HistoryFeature() override;

    // Appends every event from now on to `path` as JSON Lines.
    bool openEventFile(const std::string& path, std::string* error);

    history::Recorder& recorder() { return recorder_; }
    HistoryWindow& historyWindow();
    EventLogWindow& eventLogWindow();
    QAction* historyAction() const { return historyAction_; }
    QAction* eventLogAction() const { return eventLogAction_; }

private:
    void addMenuEntries(View& view);
    void onEvent(const history::Event& e);
    void notifyAlarm(const history::Event& e);

    App& app_;
    View& view_;
    history::Recorder recorder_;
    std::function<void()> detach_;
    history::EventFile file_;
    bool fileFailing_ = false;
    std::unique_ptr<HistoryWindow> historyWindow_;
    std::unique_ptr<EventLogWindow> eventLogWindow_;
    QAction* historyAction_ = nullptr;
    QAction* eventLogAction_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};

// Name of the extra windows for the driver: "history" or "events".
QWidget* historyFeatureWindow(HistoryFeature& feature, const std::string& name);

}  // namespace vm::widgets
