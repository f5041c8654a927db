/*
 * Draws the recorded readings on four stacked charts (level, quality, margin, error ratio), for
 * one demodulator or all, over the last 5 minutes, hour or day, and exports them as CSV. redraw
 * works out the time axis from the rings and outages the recorder holds, gathers the periods to
 * shade, and hands both to every chart. It runs on show and on a change of channel, span or
 * thresholds. It also runs through two single-shot timers: one gathers bursts of new readings, the
 * other keeps a silent device's axis growing. Placement is restored on the first show and saved on
 * hide, at quit, and on destruction while visible.
 */
#include "widgets/history/HistoryWindow.h"

#include "widgets/history/ChartColours.h"
#include "widgets/history/PlotAlignment.h"
#include "widgets/history/SignalChart.h"
#include "widgets/history/WindowPlacement.h"
#include "history/Formats.h"
#include "history/Periods.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <vector>

namespace vm::widgets {
namespace {

const char* kPlacementKey = "SignalHistory";
// More outages than this in view are shown with the closest ones joined (see history::thinned).
constexpr std::size_t kMaxOutagesShown = 200;

// The shade is blended over white before its name is taken, since name() drops the alpha.
QString legendShade(const QColor& shade, const char* text) {
    return QString("<span style='background:%1'>&nbsp;%2&nbsp;</span>").arg(onWhite(shade).name(), text);
}

}  // namespace

HistoryWindow::HistoryWindow(const history::Recorder& recorder,
                             std::function<std::optional<std::string>()> askExportPath)
    : recorder_(recorder), askExportPath_(std::move(askExportPath)) {
    setObjectName("historyWindow");
    setWindowTitle("Signal history");
    // Kept out of the windows whose closing can end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The program may end without closing this window first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (isVisible()) savePlacement(this, kPlacementKey);
    });

    channel_ = new QComboBox;
    channel_->setObjectName("historyChannel");
    channel_->addItem("All demodulators", 0);
    for (int ch = 1; ch <= 4; ++ch) channel_->addItem(QString("Demodulator %1").arg(ch), ch);
    connect(channel_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });

    spans_ = new QButtonGroup(this);
    auto* top = new QHBoxLayout;
    top->addWidget(channel_);
    top->addSpacing(12);
    top->addWidget(new QLabel("Last:"));
    // Each button's id in the group is its span in seconds. A click hands the span straight to
    // setSpanSeconds, which uses the same id to find the button to check.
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

    QString legend;
    for (int ch = 1; ch <= 4; ++ch)
        legend += QString("<span style='color:%1'>&#9644;&#9644; Demodulator %2</span>&nbsp;&nbsp; ")
                      .arg(kChannelColours[static_cast<std::size_t>(ch - 1)].name())
                      .arg(ch);
    legend += "&nbsp;solid: S2, dashed: QPSK&nbsp;&nbsp; " + legendShade(kLockLostShade, "lock lost") + " " +
              legendShade(kNoLockShade, "no lock") + " " + legendShade(kNoAnswerShade, "no answer") +
              QString("&nbsp;&nbsp; <span style='color:%1'>&middot;&middot;&middot; margin warning</span> "
                      "<span style='color:%2'>&middot;&middot;&middot; critical</span>")
                  .arg(kMarginWarningLine.name(), kMarginCriticalLine.name());
    auto* legendLabel = new QLabel(legend);
    legendLabel->setTextFormat(Qt::RichText);
    legendLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(legendLabel);
    // The order matters: setMarginThresholds reaches the margin chart at index 2, and
    // plottedPoints counts the level chart at index 0.
    charts_ = {new SignalChart(Quantity::Level), new SignalChart(Quantity::Quality), new SignalChart(Quantity::Margin),
               new SignalChart(Quantity::Ber)};
    const char* chartNames[] = {"historyLevelChart", "historyQualityChart", "historyMarginChart", "historyBerChart"};
    std::vector<QChart*> charts;
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        charts_[i]->setObjectName(chartNames[i]);
        // The level chart's right-hand title and the error ratio's labels of every decade from 1e-9 need the
        // most height.
        constexpr int kStretch[] = {3, 2, 2, 3};
        layout->addWidget(charts_[i], kStretch[i]);
        charts.push_back(charts_[i]->chart());
    }
    new PlotAlignment(charts, QMargins(4, 4, 4, 4), this);

    redrawSoon_ = new QTimer(this);
    redrawSoon_->setSingleShot(true);
    // The first reading starts the timer and later ones find it active, so a burst within 200 ms
    // causes one redraw.
    redrawSoon_->setInterval(200);
    connect(redrawSoon_, &QTimer::timeout, this, [this] { redraw(); });
    whileSilent_ = new QTimer(this);
    whileSilent_->setSingleShot(true);
    // redraw restarts this timer while the device is silent and the window is visible, so the axis
    // keeps moving with no readings arriving. It stops once the silence ends or the window is
    // hidden.
    whileSilent_->setInterval(2000);
    connect(whileSilent_, &QTimer::timeout, this, [this] {
        if (isVisible()) redraw();
    });
    resize(900, 860);
}

HistoryWindow::~HistoryWindow() {
    if (isVisible()) savePlacement(this, kPlacementKey);
}

void HistoryWindow::showEvent(QShowEvent* e) {
    if (!placed_) restorePlacement(this, kPlacementKey);
    placed_ = true;
    // readingsChanged ignores readings that arrive while the window is hidden, so showing it
    // redraws.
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
    // A span with no button is still used; the checked button is then left as it was.
    if (QAbstractButton* b = spans_->button(seconds)) b->setChecked(true);
    redraw();
}

void HistoryWindow::setChannel(int channel) {
    const int i = channel_->findData(channel);
    if (i >= 0) channel_->setCurrentIndex(i);
}

void HistoryWindow::redraw() {
    std::vector<int> channels;
    // Data 0 is "All demodulators", so !only takes channels 1 to 4.
    const int only = channel_->currentData().toInt();
    for (int ch = 1; ch <= 4; ++ch)
        if (!only || ch == only) channels.push_back(ch);

    qint64 to = 0, oldest = 0;
    for (int ch : channels) {
        const history::SignalRing& ring = recorder_.ring(ch);
        if (ring.empty()) continue;
        to = std::max<qint64>(to, ring.newest().timeMs);
        oldest = oldest ? std::min<qint64>(oldest, ring.at(0).timeMs) : ring.at(0).timeMs;
    }
    const std::deque<history::Outage>& outages = recorder_.outages();
    const bool silentNow = !outages.empty() && outages.back().ongoing;
    // While the device is silent the axis runs on to now, so that the silence shows, and grows.
    if (silentNow) to = std::max<qint64>(to, recorder_.now());
    // With nothing recorded and no ongoing silence, the axis ends at now.
    if (!to) to = oldest = recorder_.now();
    if (!outages.empty()) oldest = oldest ? std::min<qint64>(oldest, outages.front().fromMs) : outages.front().fromMs;
    // Less than the chosen span recorded yet: the axis starts at the first reading (and spans a minute at least).
    const qint64 from = std::min(std::max(to - qint64{spanSeconds_} * 1000, oldest), to - 60 * 1000);

    ShadedPeriods shaded;
    // Outages within from..to are thinned to at most kMaxOutagesShown, and every chart receives
    // the same list.
    shaded.outages = history::thinned(history::outagesWithin(outages, from, to), kMaxOutagesShown);
    for (int ch : channels) {
        const history::SignalRing& ring = recorder_.ring(ch);
        // Each chosen channel appends its unlocked and alarm periods, starting from its first
        // reading at or after from and taking the outages into account. The lists gathered over
        // all channels then go through joined.
        history::lockPeriods(ring, ring.firstAtOrAfter(from), to, shaded.outages, shaded.unlocked, shaded.alarms);
    }
    shaded.unlocked = history::joined(std::move(shaded.unlocked));
    shaded.alarms = history::joined(std::move(shaded.alarms));
    // These are the counts the driver's history command reports: alarm periods after joining and
    // outages after thinning.
    shaded_ = static_cast<int>(shaded.alarms.size());
    outagesShown_ = static_cast<int>(shaded.outages.size());
    for (SignalChart* c : charts_) c->plot(recorder_, channels, from, to, shaded);
    if (silentNow && isVisible()) whileSilent_->start();
}

int HistoryWindow::plottedPoints() const {
    int n = 0;
    // Only line series of the level chart are counted, so with all demodulators shown the points
    // of every channel add up.
    for (QAbstractSeries* s : charts_[0]->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(s); line && s->type() == QAbstractSeries::SeriesTypeLine)
            n += line->count();
    // The shading's own step lines are area series, not counted above.
    return n;
}

int HistoryWindow::shadedPeriods() const { return shaded_; }

int HistoryWindow::outagesShown() const { return outagesShown_; }

void HistoryWindow::setMarginThresholds(double warningDb, double criticalDb) {
    charts_[2]->setThresholds(warningDb, criticalDb);
    redraw();
}

std::array<SignalChart*, 4> HistoryWindow::charts() const { return charts_; }

bool HistoryWindow::exportCsv(const std::string& path, std::string* error) const {
    // Any existing file is truncated; binary mode writes line endings as they are.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "Cannot write " + path;
        return false;
    }
    // Exports the channel the window is showing, with 0 standing for all.
    history::writeHistoryCsv(out, recorder_, channel_->currentData().toInt());
    out.flush();
    // Checked again after flushing, so a failed write is reported too.
    if (!out) {
        if (error) *error = "Cannot write " + path;
        return false;
    }
    return true;
}

void HistoryWindow::exportWithDialog() {
    // Cleared first, so lastExportError tells only of this attempt. A cancelled dialog or an empty
    // askExportPath_ leaves it empty and reports nothing.
    exportError_.clear();
    const std::optional<std::string> path = askExportPath_ ? askExportPath_() : std::nullopt;
    if (path && !exportCsv(*path, &exportError_) && reportError) reportError(exportError_);
}

}  // namespace vm::widgets
