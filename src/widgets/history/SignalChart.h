// One chart of the "Signal history" window: one quantity of the chosen demodulators over time, a line piece per
// run of readings, with the lost-lock and no-answer periods shaded behind the lines.
#pragma once

#include "history/Periods.h"
#include "history/Recorder.h"

#include <QChartView>

#include <array>
#include <vector>

class QAbstractAxis;
class QAreaSeries;
class QDateTimeAxis;
class QLineSeries;

namespace vm::widgets {

enum class Quantity { Level, Quality, Ber, Margin };

// The periods a redraw shades, each in time order.
struct ShadedPeriods {
    std::vector<history::Period> unlocked;
    std::vector<history::Period> alarms;
    std::vector<history::Period> outages;  // the lines break at each of these, too
};

class SignalChart : public QChartView {
public:
    explicit SignalChart(Quantity q);

    // Plots the channels in `channels` between from and to; returns the number of points drawn.
    int plot(const history::Recorder& recorder, const std::vector<int>& channels, qint64 from, qint64 to,
             const ShadedPeriods& shaded);
    // The margin chart's warning and critical lines, in dB.
    void setThresholds(double warningDb, double criticalDb);

private:
    QAreaSeries* shading(QColor colour, const QString& name);
    // A line piece drawn against the given value axis, taken from the pieces kept from earlier redraws.
    QLineSeries* piece(bool rightAxis);
    int plotChannel(const history::SignalRing& ring, int channel, qint64 from, const std::vector<history::Period>& gaps,
                    double& lo, double& hi);
    int plotPiece(const history::SignalRing& ring, int channel, history::Run run, std::size_t stride, double& lo,
                  double& hi);

    Quantity quantity_;
    QDateTimeAxis* time_ = nullptr;
    QAbstractAxis* left_ = nullptr;
    QAbstractAxis* right_ = nullptr;
    QAreaSeries* unlocked_ = nullptr;
    QAreaSeries* alarm_ = nullptr;
    QAreaSeries* outage_ = nullptr;
    QLineSeries* warningLine_ = nullptr;   // margin chart only
    QLineSeries* criticalLine_ = nullptr;
    double warningDb_ = 1.0, criticalDb_ = 0.0;
    // Line pieces against the left and the right value axis; those past used_ are empty.
    std::array<std::vector<QLineSeries*>, 2> pieces_;
    std::array<std::size_t, 2> used_{};
};

}  // namespace vm::widgets
