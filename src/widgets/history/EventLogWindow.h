// The "Event log" window: the recorder's events, newest first, filtered by channel; alarms stand out.
#pragma once

#include "history/Recorder.h"

#include <QWidget>

class QComboBox;
class QTableWidget;

namespace vm::widgets {

class EventLogWindow : public QWidget {
public:
    explicit EventLogWindow(const history::Recorder& recorder);
    ~EventLogWindow() override;

    // Adds an event the recorder has just kept (at the top, when the filter lets it through).
    void addEvent(const history::Event& e);
    // -1 every event, 0 the device's, 1..4 a channel's.
    void setChannelFilter(int channel);
    int channelFilter() const;
    QTableWidget* table() const { return table_; }
    QComboBox* filterBox() const { return filter_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void rebuild();
    bool passes(const history::Event& e) const;
    void insertRow(const history::Event& e);

    const history::Recorder& recorder_;
    QComboBox* filter_;
    QTableWidget* table_;
    bool placed_ = false;
};

// "Lock lost", "Device not answering", ...
QString eventTitle(history::EventKind kind);

}  // namespace vm::widgets
