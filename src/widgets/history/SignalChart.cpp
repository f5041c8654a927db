/*
 * Builds one chart view for one quantity: a time axis, a value axis (logarithmic for BER) and, for
 * level only, a second raw-scale axis on the right, plus three shaded area series and, on the
 * margin chart, two dotted threshold lines. Each plot() call sets the time range, then for each
 * channel splits its ring from `from` onward into runs unbroken by outages and those into parts
 * that have a value, thins them by one stride per channel, and draws each part as its own line
 * series taken from a pool kept across redraws. The lowest and highest values seen set the value
 * axis range, which in turn sets the height of the shading steps.
 */
#include "widgets/history/SignalChart.h"

#include "widgets/history/ChartColours.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vm::widgets {
namespace {

using history::Period;
using history::Sample;

// Caps the points drawn per channel: plotChannel picks a stride so that, for example, 7000
// readings in the span are drawn every 4th (ceil of 7000 / 2000).
constexpr int kMaxPointsPerLine = 2000;
constexpr double kBerFloor = 1e-9;  // zero has no place on a log axis
// BER readings above this are clamped to it, and together with the floor it is the fixed range of
// the log axis.
constexpr double kBerCeiling = 1e-1;

// The 0 given for a missing margin is never drawn, because valuedParts keeps such readings out of
// every plotted part.
double valueOf(const Sample& s, Quantity q) {
    switch (q) {
    case Quantity::Level: return s.level;
    case Quantity::Quality: return s.quality;
    case Quantity::Ber: return std::clamp<double>(s.ber, kBerFloor, kBerCeiling);
    case Quantity::Margin: return s.margin().value_or(0.0);
    }
    return 0;
}

// Readings the quantity has a value for: a margin is unknown while the demodulator is not locked or its code has
// no reference figure, and the line breaks there.
bool hasValue(const Sample& s, Quantity q) { return q != Quantity::Margin || s.margin().has_value(); }

// The parts of a run with a value, in order.
std::vector<history::Run> valuedParts(const history::SignalRing& ring, history::Run run, Quantity q) {
    // For example, readings with a value at run positions 0 and 1, none at 2 and 3, and one again
    // at 4 give the parts [0, 2) and [4, 5).
    std::vector<history::Run> parts;
    std::size_t i = run.begin;
    while (i < run.end) {
        while (i < run.end && !hasValue(ring.at(i), q)) ++i;
        const std::size_t begin = i;
        while (i < run.end && hasValue(ring.at(i), q)) ++i;
        // A run that ends with readings without a value leaves an empty part here, which is
        // dropped.
        if (begin < i) parts.push_back({begin, i});
    }
    return parts;
}

// A step line at the top of the axis inside the periods and at its bottom elsewhere.
void fill(QAreaSeries* area, const std::vector<Period>& periods, qint64 from, qint64 to, double bottom, double top) {
    // The lower series lies flat along the bottom, and the upper one adds a rectangle for each
    // period clipped to [from, to]. For example, a period from 10 to 20 in a view from 0 to 60
    // gives (0,bottom) (10,bottom) (10,top) (20,top) (20,bottom) (60,bottom). The periods must be
    // in time order so that the points only move forward.
    QList<QPointF> upper, lower{QPointF(from, bottom), QPointF(to, bottom)};
    upper.append(QPointF(from, bottom));
    for (const Period& p : periods) {
        const qreal a = std::max<qint64>(p.fromMs, from), b = std::min<qint64>(p.toMs, to);
        // A period wholly before `from` or after `to` ends up with b below a once clipped, and
        // adds no step.
        if (b < a) continue;
        upper << QPointF(a, bottom) << QPointF(a, top) << QPointF(b, top) << QPointF(b, bottom);
    }
    upper.append(QPointF(to, bottom));
    area->upperSeries()->replace(upper);
    area->lowerSeries()->replace(lower);
}

}  // namespace

SignalChart::SignalChart(Quantity q) : quantity_(q) {
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->hide();  // one legend for the charts, above them
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(110);

    // The time and left axes must exist before shading() and the threshold lambda run, because
    // both attach their series to them.
    time_ = new QDateTimeAxis;
    time_->setFormat("HH:mm:ss");
    time_->setTickCount(7);
    chart->addAxis(time_, Qt::AlignBottom);
    // plot() never changes this range: its qobject_cast to QValueAxis fails for a QLogValueAxis,
    // so the BER shading always spans the floor to the ceiling.
    if (q == Quantity::Ber) {
        auto* log = new QLogValueAxis;
        log->setBase(10);
        log->setLabelFormat("%.0e");
        log->setRange(kBerFloor, kBerCeiling);
        log->setTitleText("BER (0 at 1e-9)");
        left_ = log;
    } else {
        auto* axis = new QValueAxis;
        axis->setTitleText(q == Quantity::Level ? "Level dBm (S2)" : q == Quantity::Margin ? "Margin dB" : "C/N, SNR dB");
        left_ = axis;
    }
    chart->addAxis(left_, Qt::AlignLeft);
    // right_ is set only here, so only level pieces of the QPSK family can be drawn against a
    // right axis.
    if (q == Quantity::Level) {
        // The raw scale in steps of 51: whole numbers from 0 to 255 at both ends.
        auto* right = new QValueAxis;
        right->setRange(0, 255);
        right->setTickCount(6);
        right->setLabelFormat("%.0f");
        right->setTitleText("Level 0..255 (QPSK)");
        right->setGridLineVisible(false);
        right_ = right;
        chart->addAxis(right_, Qt::AlignRight);
    }

    unlocked_ = shading(kNoLockShade, "no lock");
    alarm_ = shading(kLockLostShade, "lock lost");
    outage_ = shading(kNoAnswerShade, "no answer");
    // warningLine_ stays null on the other charts, and plot() updates the lines only when it is
    // set.
    if (q == Quantity::Margin) {
        auto threshold = [this](QColor colour, const QString& name) {
            auto* line = new QLineSeries;
            line->setName(name);
            QPen pen(colour);
            pen.setWidthF(1.2);
            pen.setStyle(Qt::DotLine);
            line->setPen(pen);
            this->chart()->addSeries(line);
            line->attachAxis(time_);
            line->attachAxis(left_);
            return line;
        };
        warningLine_ = threshold(kMarginWarningLine, "margin warning");
        criticalLine_ = threshold(kMarginCriticalLine, "margin critical");
    }
}

// Only stores the values: the lines and the margin axis range follow at the next plot().
void SignalChart::setThresholds(double warningDb, double criticalDb) {
    warningDb_ = warningDb;
    criticalDb_ = criticalDb;
}

// Two new line series become the area's upper and lower bounds, and fill() replaces their points
// at every plot. The transparent border leaves only the fill visible.
QAreaSeries* SignalChart::shading(QColor colour, const QString& name) {
    auto* area = new QAreaSeries(new QLineSeries, new QLineSeries);
    area->setName(name);
    area->setColor(colour);
    area->setBorderColor(Qt::transparent);
    chart()->addSeries(area);
    area->attachAxis(time_);
    area->attachAxis(left_);
    return area;
}

// Index 0 of each array is the left axis and 1 the right. A new series is made only when every
// kept one is in use in this redraw, and series are never removed, so the pool grows to the most
// pieces any redraw has needed.
QLineSeries* SignalChart::piece(bool rightAxis) {
    std::vector<QLineSeries*>& pieces = pieces_[rightAxis];
    std::size_t& used = used_[rightAxis];
    if (used == pieces.size()) {
        auto* line = new QLineSeries;
        line->setMarkerSize(2.5);
        chart()->addSeries(line);
        line->attachAxis(time_);
        line->attachAxis(rightAxis ? right_ : left_);
        pieces.push_back(line);
    }
    return pieces[used++];
}

int SignalChart::plotChannel(const history::SignalRing& ring, int channel, qint64 from,
                             const std::vector<Period>& gaps, double& lo, double& hi) {
    // stride = ceil(count / 2000), at least 1. For example, 4500 readings give (4500 + 1999) /
    // 2000 = 3, and none give 1.
    const std::size_t first = ring.firstAtOrAfter(from);
    const std::size_t count = ring.size() - first;
    const std::size_t stride = std::max<std::size_t>(1, (count + kMaxPointsPerLine - 1) / kMaxPointsPerLine);
    int points = 0;
    // One stride serves every piece of the channel, so every piece is thinned the same way.
    for (const history::Run& run : history::unbrokenRuns(ring, first, gaps))
        for (const history::Run& part : valuedParts(ring, run, quantity_))
            points += plotPiece(ring, channel, part, stride, lo, hi);
    return points;
}

int SignalChart::plotPiece(const history::SignalRing& ring, int channel, history::Run run, std::size_t stride,
                           double& lo, double& hi) {
    {
        // The family of the run's first reading sets the axis, colour style and name of the whole
        // piece.
        const Family family = ring.at(run.begin).family;
        QList<QPointF> line;
        auto add = [&](std::size_t i) {
            const Sample& s = ring.at(i);
            const double v = valueOf(s, quantity_);
            line.append(QPointF(static_cast<qreal>(s.timeMs), v));
            // QPSK levels are plotted on the right 0..255 axis, so only S2 levels widen the left
            // axis range.
            if (quantity_ != Quantity::Level || family == Family::S2) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        };
        // Every stride-th reading, and the run's last, so that each piece ends where the readings stop.
        for (std::size_t i = run.begin; i < run.end; i += stride) add(i);
        // For example, run 0..10 with stride 4 adds 0, 4 and 8 above, and (9 - 0) % 4 = 1, so 9 is
        // added too. With stride 3 the loop already reaches 9, the remainder is 0, and 9 is not
        // added twice.
        if ((run.end - 1 - run.begin) % stride) add(run.end - 1);

        QLineSeries* s = piece(family == Family::Qpsk && right_);
        // Channels are numbered from 1, so channel - 1 indexes the colour table.
        QPen pen(kChannelColours[static_cast<std::size_t>(channel - 1)]);
        pen.setWidthF(1.5);
        if (family == Family::Qpsk) pen.setStyle(Qt::DashLine);
        s->setPen(pen);
        s->setBrush(pen.color());
        const char* what = quantity_ == Quantity::Quality ? (family == Family::S2 ? " C/N" : " SNR")
                           : quantity_ == Quantity::Margin ? " margin" : "";
        s->setName(QString("Ch %1 %2%3").arg(channel).arg(history::familyName(family)).arg(what));
        s->replace(line);
        s->setPointsVisible(line.size() == 1);  // a reading alone between two gaps shows as a dot
        return static_cast<int>(line.size());
    }
}

// Above 6 hours the time labels carry the day as well. used_ is reset so that each redraw takes
// its pieces from the start of each pool.
int SignalChart::plot(const history::Recorder& recorder, const std::vector<int>& channels, qint64 from, qint64 to,
                      const ShadedPeriods& shaded) {
    time_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    time_->setFormat(to - from > 6 * 3600 * 1000 ? "dd HH:mm" : "HH:mm:ss");
    // The limits start inverted; if no point widens them, lo stays above hi and the defaults below
    // are used.
    double lo = 1e300, hi = -1e300;
    int points = 0;
    used_ = {};
    for (int ch : channels) points += plotChannel(recorder.ring(ch), ch, from, shaded.outages, lo, hi);
    // Pieces left over from an earlier redraw stay, empty, for the next one.
    for (std::size_t axis = 0; axis < pieces_.size(); ++axis)
        for (std::size_t i = used_[axis]; i < pieces_[axis].size(); ++i) pieces_[axis][i]->clear();

    double bottom = kBerFloor, top = kBerCeiling;
    if (auto* axis = qobject_cast<QValueAxis*>(left_)) {
        if (lo > hi) {
            lo = quantity_ == Quantity::Level ? -90 : 0;
            hi = quantity_ == Quantity::Level ? -20 : 20;
        }
        // Two units of space on each side, rounded outward. For example, lo -63.4 and hi -41.2
        // give -66 and -39 before applyNiceNumbers, which may widen them further.
        bottom = std::floor(lo - 2);
        top = std::ceil(hi + 2);
        if (quantity_ == Quantity::Quality) bottom = std::min(bottom, 0.0);
        if (quantity_ == Quantity::Margin) {  // both threshold lines always in sight
            bottom = std::min(bottom, std::floor(criticalDb_ - 1));
            top = std::max(top, std::ceil(warningDb_ + 1));
        }
        axis->setRange(bottom, top);
        axis->applyNiceNumbers();
        // These are read back after applyNiceNumbers so that the shading steps reach the ends the
        // axis actually shows.
        bottom = axis->min();
        top = axis->max();
    }
    fill(unlocked_, shaded.unlocked, from, to, bottom, top);
    fill(alarm_, shaded.alarms, from, to, bottom, top);
    fill(outage_, shaded.outages, from, to, bottom, top);
    if (warningLine_) {
        warningLine_->replace({QPointF(from, warningDb_), QPointF(to, warningDb_)});
        criticalLine_->replace({QPointF(from, criticalDb_), QPointF(to, criticalDb_)});
    }
    return points;
}

}  // namespace vm::widgets
