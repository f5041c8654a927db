/*
 * Charts the recorded readings of four demodulators over a chosen recent span, in separate level,
 * quality and BER charts. Each chart draws solid S2 and dashed QPSK lines per channel over shading
 * for periods without lock. redraw takes the channels from the selector, works out the time range
 * and the lock periods from the recorder's rings, and passes them to each SignalChart's plot.
 * readingsChanged batches redraws through a 200 ms single-shot timer. Placement is restored on the
 * first show and saved on hide, on destruction while visible, and when the application quits.
 * Export writes CSV to a path obtained from a callback and passes failures to reportError.
 */
#include "gui/history/HistoryWindow.h"

#include "gui/history/WindowPlacement.h"
#include "history/Formats.h"

#include <QAreaSeries>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace vm::gui {
namespace {

using history::Family;
using history::Sample;

const char* kPlacementKey = "SignalHistory";
// Caps the samples taken per channel in one chart. Beyond it, plot takes every stride-th sample.
constexpr int kMaxPointsPerLine = 2000;
constexpr double kBerFloor = 1e-9;  // zero has no place on a log axis
constexpr double kBerCeiling = 1e-1;
// Indexed by channel minus one. The chart lines and the rich-text legend use the same colours.
const std::array<QColor, 4> kChannelColours{QColor(31, 119, 180), QColor(214, 120, 0), QColor(44, 160, 44),
                                            QColor(148, 103, 189)};

enum class Quantity { Level, Quality, Ber };

struct Period {
    qint64 from, to;
};

// Overlapping periods of several channels joined into one list, in time order.
std::vector<Period> joined(std::vector<Period> periods) {
    // Sorted by start, each period merges into the previous one when it starts at or before that
    // one's end. Example: {0,10}, {5,20}, {30,40} becomes {0,20}, {30,40}. The result is ordered
    // and free of overlaps, which fill needs.
    std::sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.from < b.from; });
    std::vector<Period> out;
    for (const Period& p : periods) {
        if (!out.empty() && p.from <= out.back().to) out.back().to = std::max(out.back().to, p.to);
        else out.push_back(p);
    }
    return out;
}

double valueOf(const Sample& s, Quantity q) {
    switch (q) {
    case Quantity::Level: return s.level;
    case Quantity::Quality: return s.quality;
    // Clamping to the log axis range puts a BER of zero on the 1e-9 floor, as the axis title says.
    case Quantity::Ber: return std::clamp<double>(s.ber, kBerFloor, kBerCeiling);
    }
    // Reached only with a value outside the enum.
    return 0;
}

}  // namespace

// One quantity of the four channels over time, with the shaded periods behind the lines.
class SignalChart : public QChartView {
public:
    explicit SignalChart(Quantity q) : quantity_(q) {
        auto* chart = new QChart;
        chart->setMargins(QMargins(4, 4, 4, 4));
        chart->legend()->hide();  // one legend for the three charts, above them
        setChart(chart);
        setRenderHint(QPainter::Antialiasing);
        setMinimumHeight(150);

        time_ = new QDateTimeAxis;
        time_->setFormat("HH:mm:ss");
        time_->setTickCount(7);
        chart->addAxis(time_, Qt::AlignBottom);
        // BER gets a fixed log axis. The value axes of the other two quantities are ranged in
        // plot.
        if (q == Quantity::Ber) {
            auto* log = new QLogValueAxis;
            log->setBase(10);
            log->setLabelFormat("%.0e");
            log->setRange(kBerFloor, kBerCeiling);
            log->setTitleText("BER (0 at 1e-9)");
            left_ = log;
        } else {
            auto* axis = new QValueAxis;
            axis->setTitleText(q == Quantity::Level ? "Level dBm (S2)" : "C/N, SNR dB");
            left_ = axis;
        }
        chart->addAxis(left_, Qt::AlignLeft);
        if (q == Quantity::Level) {
            auto* right = new QValueAxis;
            right->setRange(0, 255);
            right->setTitleText("Level 0..255 (QPSK)");
            right->setGridLineVisible(false);
            right_ = right;
            chart->addAxis(right_, Qt::AlignRight);
        }

        // The two shading series are added to the chart before any line series.
        unlocked_ = shading(QColor(128, 128, 128, 50), "no lock");
        alarm_ = shading(QColor(230, 0, 0, 60), "lock lost");
        // Eight lines, one per channel and family, stored at index(): channel 3 QPSK is (3-1)*2+1
        // = 5.
        for (int ch = 1; ch <= 4; ++ch) {
            for (Family f : {Family::S2, Family::Qpsk}) {
                auto* line = new QLineSeries;
                QPen pen(kChannelColours[static_cast<std::size_t>(ch - 1)]);
                pen.setWidthF(1.5);
                if (f == Family::Qpsk) pen.setStyle(Qt::DashLine);
                line->setPen(pen);
                const char* what = q == Quantity::Quality ? (f == Family::S2 ? " C/N" : " SNR") : "";
                line->setName(QString("Ch %1 %2%3").arg(ch).arg(history::familyName(f)).arg(what));
                chart->addSeries(line);
                line->attachAxis(time_);
                line->attachAxis(f == Family::Qpsk && right_ ? right_ : left_);
                lines_[index(ch, f)] = line;
            }
        }
    }

    // Plots the channels in `channels` between from and to; returns the number of points drawn.
    int plot(const history::Recorder& recorder, const std::vector<int>& channels, qint64 from, qint64 to,
             const std::vector<Period>& unlocked, const std::vector<Period>& alarms) {
        time_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
        // Spans over six hours show the day as well, because times of day repeat.
        time_->setFormat(to - from > 6 * 3600 * 1000 ? "dd HH:mm" : "HH:mm:ss");
        // lo and hi start inverted, so lo > hi afterwards means no value was seen.
        double lo = 1e300, hi = -1e300;
        int points = 0;
        // Every line is cleared first, so channels left out of `channels` show nothing.
        for (QLineSeries* line : lines_) line->clear();
        for (int ch : channels) {
            const history::SignalRing& ring = recorder.ring(ch);
            const std::size_t first = ring.firstAtOrAfter(from);
            const std::size_t count = ring.size() - first;
            // stride is count/2000 rounded up, and at least 1. For example, 5000 samples give a
            // stride of 3, or about 1667 points. count includes both families of the channel.
            const std::size_t stride = std::max<std::size_t>(1, (count + kMaxPointsPerLine - 1) / kMaxPointsPerLine);
            std::array<QList<QPointF>, 2> byFamily;
            for (std::size_t i = first; i < ring.size(); i += stride) {
                const Sample& s = ring.at(i);
                const double v = valueOf(s, quantity_);
                byFamily[s.family == Family::Qpsk ? 1 : 0].append(QPointF(static_cast<qreal>(s.timeMs), v));
                // In the level chart, only S2 values set the left axis range, because QPSK levels
                // sit on the right axis.
                if (quantity_ != Quantity::Level || s.family == Family::S2) {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            lines_[index(ch, Family::S2)]->replace(byFamily[0]);
            lines_[index(ch, Family::Qpsk)]->replace(byFamily[1]);
            points += static_cast<int>(byFamily[0].size() + byFamily[1].size());
        }

        double bottom = kBerFloor, top = kBerCeiling;
        // Only value axes are ranged here, so BER shading keeps the fixed floor and ceiling. With
        // no samples, level falls back to -90..-20 and quality to 0..20. Example: lo -63.4 and hi
        // -41.2 give -66..-40 before nice numbers. Quality always includes 0.
        if (auto* axis = qobject_cast<QValueAxis*>(left_)) {
            if (lo > hi) {
                lo = quantity_ == Quantity::Level ? -90 : 0;
                hi = quantity_ == Quantity::Level ? -20 : 20;
            }
            bottom = std::floor(lo - 2);
            top = std::ceil(hi + 2);
            if (quantity_ == Quantity::Quality) bottom = std::min(bottom, 0.0);
            axis->setRange(bottom, top);
            axis->applyNiceNumbers();
            // The range is read back after rounding so that the shading spans exactly the axis
            // shown.
            bottom = axis->min();
            top = axis->max();
        }
        fill(unlocked_, unlocked, from, to, bottom, top);
        fill(alarm_, alarms, from, to, bottom, top);
        return points;
    }

private:
    static std::size_t index(int ch, Family f) { return static_cast<std::size_t>((ch - 1) * 2 + (f == Family::Qpsk)); }

    QAreaSeries* shading(QColor colour, const QString& name) {
        // The area lies between two line series attached to the time axis and the left axis. Its
        // top and bottom therefore follow the left axis range.
        auto* area = new QAreaSeries(new QLineSeries, new QLineSeries);
        area->setName(name);
        area->setColor(colour);
        area->setBorderColor(Qt::transparent);
        chart()->addSeries(area);
        area->attachAxis(time_);
        area->attachAxis(left_);
        return area;
    }

    // A step line at the top of the axis inside the periods and at its bottom elsewhere.
    static void fill(QAreaSeries* area, const std::vector<Period>& periods, qint64 from, qint64 to, double bottom,
                     double top) {
        // The lower line lies flat at the bottom. The upper line steps to the top inside each
        // period, clipped to the span. Example: period 100..200 in span 0..300 gives (0,b),
        // (100,b), (100,t), (200,t), (200,b), (300,b). Periods wholly outside the span are
        // skipped.
        QList<QPointF> upper, lower{QPointF(from, bottom), QPointF(to, bottom)};
        upper.append(QPointF(from, bottom));
        for (const Period& p : periods) {
            const qreal a = std::max(p.from, from), b = std::min(p.to, to);
            if (b < a) continue;
            upper << QPointF(a, bottom) << QPointF(a, top) << QPointF(b, top) << QPointF(b, bottom);
        }
        upper.append(QPointF(to, bottom));
        area->upperSeries()->replace(upper);
        area->lowerSeries()->replace(lower);
    }

    Quantity quantity_;
    QDateTimeAxis* time_ = nullptr;
    QAbstractAxis* left_ = nullptr;
    QAbstractAxis* right_ = nullptr;
    QAreaSeries* unlocked_ = nullptr;
    QAreaSeries* alarm_ = nullptr;
    std::array<QLineSeries*, 8> lines_{};
};

HistoryWindow::HistoryWindow(const history::Recorder& recorder,
                             std::function<std::optional<std::string>()> askExportPath)
    : recorder_(recorder), askExportPath_(std::move(askExportPath)) {
    setObjectName("historyWindow");
    setWindowTitle("Signal history");
    // Closing this window does not by itself end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The program may end without closing this window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) savePlacement(this, kPlacementKey);
    });

    channel_ = new QComboBox;
    channel_->setObjectName("historyChannel");
    // Item data 0 stands for all demodulators, and redraw reads 0 that way.
    channel_->addItem("All demodulators", 0);
    for (int ch = 1; ch <= 4; ++ch) channel_->addItem(QString("Demodulator %1").arg(ch), ch);
    connect(channel_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });

    spans_ = new QButtonGroup(this);
    auto* top = new QHBoxLayout;
    top->addWidget(channel_);
    top->addSpacing(12);
    top->addWidget(new QLabel("Last:"));
    // Each button's id is its span in seconds, which idClicked passes to setSpanSeconds.
    for (const auto& [caption, seconds] : {std::pair{"5 min", 300}, std::pair{"1 h", 3600}, std::pair{"24 h", 86400}}) {
        auto* b = new QPushButton(caption);
        b->setCheckable(true);
        b->setChecked(seconds == spanSeconds_);
        spans_->addButton(b, seconds);
        top->addWidget(b);
    }
    connect(spans_, &QButtonGroup::idClicked, this, [this](int seconds) { setSpanSeconds(seconds); });
    top->addStretch();
    export_ = new QPushButton("Export CSV...");
    export_->setObjectName("historyExport");
    connect(export_, &QPushButton::clicked, this, [this] { exportWithDialog(); });
    top->addWidget(export_);

    // One rich-text legend stands in for the charts' hidden legends. Its colours come from the
    // same channel table.
    QString legend;
    for (int ch = 1; ch <= 4; ++ch)
        legend += QString("<span style='color:%1'>&#9644;&#9644; Demodulator %2</span>&nbsp;&nbsp; ")
                      .arg(kChannelColours[static_cast<std::size_t>(ch - 1)].name())
                      .arg(ch);
    legend += "&nbsp;solid: S2, dashed: QPSK&nbsp;&nbsp; <span style='background:#f3b0b0'>&nbsp;lock lost&nbsp;</span> "
              "<span style='background:#d8d8d8'>&nbsp;no lock&nbsp;</span>";
    auto* legendLabel = new QLabel(legend);
    legendLabel->setTextFormat(Qt::RichText);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(legendLabel);
    charts_ = {new SignalChart(Quantity::Level), new SignalChart(Quantity::Quality), new SignalChart(Quantity::Ber)};
    for (SignalChart* c : charts_) layout->addWidget(c, 1);

    // The first readingsChanged starts the timer. Calls made while it runs add nothing, so a burst
    // of readings leads to one redraw.
    redrawSoon_ = new QTimer(this);
    redrawSoon_->setSingleShot(true);
    redrawSoon_->setInterval(200);
    connect(redrawSoon_, &QTimer::timeout, this, [this] { redraw(); });
    resize(900, 680);
}

HistoryWindow::~HistoryWindow() {
    if (isVisible()) savePlacement(this, kPlacementKey);
}

void HistoryWindow::showEvent(QShowEvent* e) {
    // Placement is restored on the first show only. Later shows keep the placement saved at hide.
    // The redraw covers readings that readingsChanged ignored while the window was hidden.
    if (!placed_) restorePlacement(this, kPlacementKey);
    placed_ = true;
    redraw();
    QWidget::showEvent(e);
}

void HistoryWindow::hideEvent(QHideEvent* e) {
    savePlacement(this, kPlacementKey);
    QWidget::hideEvent(e);
}

void HistoryWindow::readingsChanged() {
    if (isVisible() && !redrawSoon_->isActive()) redrawSoon_->start();
}

void HistoryWindow::setSpanSeconds(int seconds) {
    spanSeconds_ = seconds;
    // An unknown span has no button, but it is still applied and drawn.
    if (QAbstractButton* b = spans_->button(seconds)) b->setChecked(true);
    redraw();
}

void HistoryWindow::setChannel(int channel) {
    const int i = channel_->findData(channel);
    // Changing the index redraws through currentIndexChanged. An unknown channel, or the channel
    // already shown, changes nothing.
    if (i >= 0) channel_->setCurrentIndex(i);
}

void HistoryWindow::redraw() {
    std::vector<int> channels;
    const int only = channel_->currentData().toInt();
    for (int ch = 1; ch <= 4; ++ch)
        if (!only || ch == only) channels.push_back(ch);

    // `to` is the newest reading of the chosen rings and `oldest` the earliest. Zero marks "not
    // yet set".
    qint64 to = 0, oldest = 0;
    for (int ch : channels) {
        const history::SignalRing& ring = recorder_.ring(ch);
        if (ring.empty()) continue;
        to = std::max<qint64>(to, ring.newest().timeMs);
        oldest = oldest ? std::min<qint64>(oldest, ring.at(0).timeMs) : ring.at(0).timeMs;
    }
    // Without any readings, the axis ends at the current time.
    if (!to) to = oldest = QDateTime::currentMSecsSinceEpoch();
    // Less than the chosen span recorded yet: the axis starts at the first reading (and spans a minute at least).
    const qint64 from = std::min(std::max(to - qint64{spanSeconds_} * 1000, oldest), to - 60 * 1000);

    // A period without lock lasts from its first unlocked reading to the next locked one (or the last reading).
    std::vector<Period> unlocked, alarms;
    for (int ch : channels) {
        const history::SignalRing& ring = recorder_.ring(ch);
        std::optional<Period> open;
        bool openAlarm = false;
        auto close = [&](qint64 end) {
            if (!open) return;
            // Each period lasts at least one second, so a single lost reading still shows.
            open->to = std::max(end, open->from + 1000);
            (openAlarm ? alarms : unlocked).push_back(*open);
            open.reset();
        };
        for (std::size_t i = ring.firstAtOrAfter(from); i < ring.size(); ++i) {
            const Sample& s = ring.at(i);
            // A reading counts as lost when it is neither locked nor on standby. A period closes
            // at the time of the reading that regains lock or changes the alarm flag. That same
            // reading can then open the next period with the new flag.
            const bool lost = !s.locked && !s.standby;
            if (open && (!lost || s.alarm != openAlarm)) close(s.timeMs);
            if (lost && !open) {
                open = Period{s.timeMs, s.timeMs};
                openAlarm = s.alarm;
            }
        }
        // A period still open at the last reading runs to the axis end.
        close(to);
    }
    // Periods are merged across channels within each kind only, so alarm and no-lock shading may
    // overlap.
    const std::vector<Period> unlockedJoined = joined(unlocked), alarmsJoined = joined(alarms);
    // Only merged alarm periods are counted.
    shaded_ = static_cast<int>(alarmsJoined.size());
    for (SignalChart* c : charts_) c->plot(recorder_, channels, from, to, unlockedJoined, alarmsJoined);
}

int HistoryWindow::plottedPoints() const {
    // Only the level chart is counted. Every chart plots the same channels, span and stride, so
    // each draws the same number of points.
    int n = 0;
    for (QAbstractSeries* s : charts_[0]->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(s); line && s->type() == QAbstractSeries::SeriesTypeLine)
            n += line->count();
    // The shading's own step lines are area series, not counted above.
    return n;
}

int HistoryWindow::shadedPeriods() const { return shaded_; }

bool HistoryWindow::exportCsv(const std::string& path, std::string* error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "Cannot write " + path;
        return false;
    }
    // The selector's data value is passed, 0 for all demodulators.
    history::writeHistoryCsv(out, recorder_, channel_->currentData().toInt());
    // The state is checked again after the flush, so that errors while writing are reported too.
    out.flush();
    if (!out) {
        if (error) *error = "Cannot write " + path;
        return false;
    }
    return true;
}

void HistoryWindow::exportWithDialog() {
    exportError_.clear();
    // A cancelled dialog or a missing callback does nothing. exportError_ keeps the last failure
    // even without a reportError handler.
    const std::optional<std::string> path = askExportPath_ ? askExportPath_() : std::nullopt;
    if (path && !exportCsv(*path, &exportError_) && reportError) reportError(exportError_);
}

}  // namespace vm::gui
