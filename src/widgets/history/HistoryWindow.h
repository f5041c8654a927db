// The "Signal history" window: input level, C/N (SNR on QPSK boards) and BER of each demodulator on one time
// axis, lost-lock periods and times without an answer shaded (the lines break at the latter), the last 5 min,
// 1 h or 24 h, and the readings exported as CSV.
#pragma once

#include "history/Recorder.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QTimer;

namespace vm::widgets {

class SignalChart;

class HistoryWindow : public QWidget {
public:
    // `askExportPath` asks where to write the CSV file (none: cancelled).
    HistoryWindow(const history::Recorder& recorder, std::function<std::optional<std::string>()> askExportPath);
    ~HistoryWindow() override;

    // New readings came: redrawn soon while the window is shown.
    void readingsChanged();
    void redraw();
    // The margin chart's warning and critical lines (the alarm thresholds), in dB.
    void setMarginThresholds(double warningDb, double criticalDb);
    // 5 * 60, 3600 or 24 * 3600.
    void setSpanSeconds(int seconds);
    int spanSeconds() const { return spanSeconds_; }
    void setChannel(int channel);  // 0: all four
    // Writes the CSV file; false with a reason when it cannot be written.
    bool exportCsv(const std::string& path, std::string* error) const;
    void exportWithDialog();

    // For the driver: plotted points of every line, the shaded lost-lock periods, and the no-answer periods.
    int plottedPoints() const;
    int shadedPeriods() const;
    int outagesShown() const;
    // Level, C/N and BER, top to bottom.
    std::array<SignalChart*, 4> charts() const;
    std::string lastExportError() const { return exportError_; }
    std::function<void(const std::string&)> reportError;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    const history::Recorder& recorder_;
    std::function<std::optional<std::string>()> askExportPath_;
    QComboBox* channel_;
    QButtonGroup* spans_;
    QPushButton* export_;
    QTimer* redrawSoon_;
    QTimer* whileSilent_;
    std::array<SignalChart*, 4> charts_{};
    int spanSeconds_ = 300;
    int shaded_ = 0;
    int outagesShown_ = 0;
    bool placed_ = false;
    std::string exportError_;
};

}  // namespace vm::widgets
