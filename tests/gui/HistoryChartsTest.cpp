// The signal history's charts on virtual time: one time axis width for all three, whole-number ticks on the raw
// level scale, and every time without an answer drawn as a break in each line with one band over it.
#include "gui/StartedProgram.h"
#include "widgets/history/HistoryWindow.h"
#include "widgets/history/SignalChart.h"
#include "history/Periods.h"
#include "status/LinkMargin.h"

#include <QAreaSeries>
#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vm::widgets {
namespace {

using history::Period;

status::S2Reading s2(bool locked, double levelDbm = -40) {
    status::S2Reading r;
    r.locked = locked;
    r.inputLevelDbm = levelDbm;
    r.carrierToNoiseDb = locked ? 9.5 : 0;
    r.bitErrorRate = 2e-5;
    r.standard = status::S2Standard::DvbS2;
    r.modcod = 5;  // QPSK 3/5: 2.23 dB needed, a margin of 7.27 dB
    return r;
}

status::QpskReading qpsk(int level) {
    status::QpskReading r;
    r.carrierLocked = r.synced = true;
    r.inputLevel0To255 = level;
    r.snrDb = 7;
    r.codeRate = status::CodeRateFraction{3, 4};  // 6.91 dB needed, a margin of 0.09 dB
    return r;
}

// The first point and the last of one line piece.
struct Piece {
    double first, last;
};

// A recorder on virtual time and a history window on it, in a configuration folder of its own.
struct History {
    History() { qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.file("user-config"))); }

    // One step every 2 s: r a reading, u one with channel 2 unlocked, n no answer, s a reply of the wrong length,
    // f a request not sent, a an answer that is no reading. Channel 1 holds a QPSK board, the others S2 boards.
    void run(const std::string& steps, double levelDbm = -40) {
        for (char c : steps) {
            if (c == 'n') recorder.exchangeEnded(events::Outcome::NoStatus);
            else if (c == 's') recorder.exchangeEnded(events::Outcome::WrongSize);
            else if (c == 'f') recorder.exchangeEnded(events::Outcome::SendFailed);
            else if (c == 'a') recorder.exchangeEnded(events::Outcome::OutputSelected);
            else recorder.recordReadings({qpsk(90 + (nowMs / 2000) % 40), s2(c != 'u', levelDbm), s2(true), s2(true)});
            nowMs += 2000;
        }
    }
    void settle() {
        for (int i = 0; i < 30; ++i) QApplication::processEvents();
    }
    // Each channel's line pieces on a chart, in time order, and the times of all points drawn.
    static std::map<int, std::vector<Piece>> pieces(SignalChart* c, std::vector<double>& times) {
        std::map<int, std::vector<Piece>> out;
        for (QAbstractSeries* s : c->chart()->series()) {
            auto* line = qobject_cast<QLineSeries*>(s);
            if (!line || s->type() != QAbstractSeries::SeriesTypeLine || line->count() == 0) continue;
            if (!line->name().startsWith("Ch ")) continue;  // the margin chart's threshold lines
            auto& list = out[line->name().section(' ', 1, 1).toInt()];
            list.push_back({line->at(0).x(), line->at(line->count() - 1).x()});
            for (const QPointF& p : line->points()) times.push_back(p.x());
        }
        for (auto& [ch, list] : out)
            std::sort(list.begin(), list.end(), [](const Piece& a, const Piece& b) { return a.first < b.first; });
        return out;
    }
    // The periods an area series shades: where its upper line runs along the top of the axis.
    static std::vector<Period> bands(SignalChart* c, const QString& name) {
        for (QAbstractSeries* s : c->chart()->series()) {
            auto* area = qobject_cast<QAreaSeries*>(s);
            if (!area || area->name() != name) continue;
            const QList<QPointF> upper = area->upperSeries()->points();
            double top = -1e300, bottom = 1e300;
            for (const QPointF& p : upper) top = std::max(top, p.y()), bottom = std::min(bottom, p.y());
            std::vector<Period> out;
            for (qsizetype i = 0; i + 1 < upper.size(); ++i)
                if (top > bottom && upper[i].y() == top && upper[i + 1].y() == top)
                    out.push_back(
                        {static_cast<std::int64_t>(upper[i].x()), static_cast<std::int64_t>(upper[i + 1].x())});
            return out;
        }
        ADD_FAILURE() << "no series " << name.toStdString();
        return {};
    }

    QApplication& qt = qtApp();
    test::TempFolder dir;
    std::int64_t nowMs = 1'800'000'000'000;
    history::Recorder recorder{[this] { return nowMs; }};
    HistoryWindow window{recorder, {}};
};

// Where a chart's plot area starts and ends, in the window's coordinates.
std::pair<double, double> plotAreaInWindow(HistoryWindow& w, SignalChart* c) {
    const QRectF area = c->chart()->plotArea();
    const double x = c->mapTo(&w, QPoint(0, 0)).x() + c->chart()->pos().x();
    return {x + area.left(), x + area.right()};
}

TEST(HistoryCharts, PlotAreasShareOneTimeAxisWhateverAxesEachChartHas) {
    struct Step {
        const char* what;
        std::function<void(History&)> change;
    };
    const std::vector<Step> steps = {
        {"shown with data", [](auto&) {}},
        {"narrower", [](auto& t) { t.window.resize(620, 560); }},
        {"wider labels", [](auto& t) {
             t.run("rrr", -123.5);
             t.window.redraw();
         }},
        {"QPSK board alone", [](auto& t) { t.window.setChannel(1); }},
        {"all, 24 h", [](auto& t) {
             t.window.setChannel(0);
             t.window.setSpanSeconds(24 * 3600);
         }},
    };
    History h;
    h.run(std::string(40, 'r'));
    h.window.resize(900, 680);
    h.window.show();
    for (const Step& s : steps) {
        s.change(h);
        h.settle();
        const auto [left, right] = plotAreaInWindow(h.window, h.window.charts()[0]);
        EXPECT_GT(right - left, 200) << s.what;
        for (SignalChart* c : h.window.charts()) {
            const auto [l, r] = plotAreaInWindow(h.window, c);
            EXPECT_NEAR(l, left, 1e-6) << s.what << ": " << c->objectName().toStdString();
            EXPECT_NEAR(r, right, 1e-6) << s.what << ": " << c->objectName().toStdString();
        }
    }
}

TEST(HistoryCharts, RawLevelScaleHasWholeNumberTicksFromZeroTo255) {
    History h;
    QValueAxis* raw = nullptr;
    for (QAbstractAxis* a : h.window.charts()[0]->chart()->axes(Qt::Vertical))
        if (a->alignment() == Qt::AlignRight) raw = qobject_cast<QValueAxis*>(a);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->min(), 0);
    EXPECT_EQ(raw->max(), 255);
    std::vector<double> ticks;
    if (raw->tickType() == QValueAxis::TicksDynamic) {
        for (double v = raw->tickAnchor(); v <= raw->max(); v += raw->tickInterval()) ticks.push_back(v);
    } else {
        for (int i = 0; i < raw->tickCount(); ++i)
            ticks.push_back(raw->min() + i * (raw->max() - raw->min()) / (raw->tickCount() - 1));
    }
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks.front(), 0);
    for (double v : ticks) EXPECT_EQ(v, std::round(v)) << v;
    const QString label = QString::asprintf(raw->labelFormat().toLatin1().constData(), 51.0);
    EXPECT_EQ(label, "51");
}

// The gaps the charts draw and the bands they shade against the outages the recorder reports.
TEST(HistoryCharts, EveryOutageBreaksEachLineAndIsShadedOnce) {
    struct Case {
        const char* steps;
        std::size_t outages;
    };
    const std::vector<Case> cases = {
        {"rrrrnnnnrrrr", 1},
        {"rrsrrfrrnarr", 3},
        {"rruunnnuurrr", 1},  // a lock lost before the silence and still lost after it
        {"rrrrnnn", 1},       // silent still: the axis runs on to now
        {"nnrrrr", 1},        // silent from the start: nothing to break
    };
    for (const Case& c : cases) {
        History t;
        t.run(c.steps);
        t.window.show();
        t.settle();
        const std::deque<history::Outage>& outages = t.recorder.outages();
        ASSERT_EQ(outages.size(), c.outages) << c.steps;
        EXPECT_EQ(t.window.outagesShown(), static_cast<int>(c.outages)) << c.steps;
        std::vector<Period> expected;
        for (const history::Outage& o : outages) expected.push_back({o.fromMs, o.ongoing ? t.nowMs : o.toMs});

        for (SignalChart* chart : t.window.charts()) {
            const std::string where = std::string(c.steps) + " " + chart->objectName().toStdString();
            std::vector<double> points;
            const std::map<int, std::vector<Piece>> lines = History::pieces(chart, points);
            EXPECT_EQ(lines.size(), 4u) << where;
            // The margin line also breaks where the margin is unknown (channel 2 unlocked).
            const bool marginBreaksMore = chart->objectName() == "historyMarginChart" && std::string(c.steps).find('u') != std::string::npos;
            for (const auto& [ch, list] : lines) {
                if (marginBreaksMore && ch == 2) continue;
                // Each break between two pieces holds exactly one outage, and every outage between the first
                // point and the last is such a break.
                std::size_t inside = 0;
                for (const Period& o : expected)
                    if (o.fromMs > list.front().first && o.toMs < list.back().last) ++inside;
                EXPECT_EQ(list.size(), inside + 1) << where << " channel " << ch;
                for (std::size_t k = 0; k + 1 < list.size(); ++k) {
                    std::size_t between = 0;
                    for (const Period& o : expected)
                        if (o.fromMs >= list[k].last && o.toMs <= list[k + 1].first) ++between;
                    EXPECT_EQ(between, 1u) << where << " channel " << ch << " break " << k;
                }
            }
            for (double x : points)
                for (const Period& o : expected) EXPECT_FALSE(x > o.fromMs && x < o.toMs) << where;
            EXPECT_EQ(History::bands(chart, "no answer"), expected) << where;
            for (const Period& lost : History::bands(chart, "lock lost"))
                for (const Period& o : expected) EXPECT_FALSE(lost.fromMs < o.toMs && o.fromMs < lost.toMs) << where;
        }
    }
}

// A device that drops every other reply: more outages than the chart shows one by one. The closest are joined,
// every outage stays under a band, and no line piece reaches into one.
TEST(HistoryCharts, ManyOutagesAreJoinedIntoFewerBands) {
    History h;
    std::string steps;
    for (int i = 0; i < 300; ++i) steps += "rn";
    h.run(steps + "r");
    h.window.setSpanSeconds(3600);
    h.window.show();
    h.settle();
    ASSERT_EQ(h.recorder.outages().size(), 300u);
    SignalChart* chart = h.window.charts()[1];
    const std::vector<Period> bands = History::bands(chart, "no answer");
    EXPECT_EQ(static_cast<int>(bands.size()), h.window.outagesShown());
    EXPECT_LT(bands.size(), 300u);
    for (const history::Outage& o : h.recorder.outages())
        EXPECT_TRUE(std::any_of(bands.begin(), bands.end(),
                                [&](const Period& b) { return b.fromMs <= o.fromMs && o.toMs <= b.toMs; }));
    std::vector<double> points;
    for (const auto& [ch, list] : History::pieces(chart, points)) {
        EXPECT_LE(list.size(), bands.size() + 1) << ch;
        for (const Piece& p : list)
            for (const Period& b : bands) EXPECT_FALSE(p.first < b.toMs && b.fromMs < p.last) << ch;
    }
    for (double x : points)
        for (const Period& b : bands) EXPECT_FALSE(x > b.fromMs && x < b.toMs);
}

// The margin chart: each channel's margin as the core computes it, a break while it is unknown (channel 2
// unlocked), and the two threshold lines across the whole time axis inside the value axis.
TEST(HistoryCharts, MarginLinesBreakWhileUnknownBetweenThresholdLines) {
    History t;
    t.run("rruurr");
    t.window.show();
    t.settle();
    SignalChart* chart = t.window.charts()[2];
    ASSERT_EQ(chart->objectName(), "historyMarginChart");
    std::vector<double> times;
    const std::map<int, std::vector<Piece>> lines = History::pieces(chart, times);
    EXPECT_EQ(lines.at(2).size(), 2u);
    EXPECT_EQ(lines.at(3).size(), 1u);
    auto* axis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).first());
    ASSERT_NE(axis, nullptr);
    for (QAbstractSeries* s : chart->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (!line) continue;
        if (line->name().startsWith("Ch 1")) {
            EXPECT_NEAR(line->at(0).y(), status::linkMargin(qpsk(90))->marginDb, 1e-9);
        }
        if (line->name().startsWith("Ch 3")) {
            EXPECT_NEAR(line->at(0).y(), status::linkMargin(s2(true))->marginDb, 1e-9);
        }
        if (!line->name().startsWith("margin ")) continue;
        ASSERT_EQ(line->count(), 2) << line->name().toStdString();
        const double y = line->name() == "margin warning" ? 1.0 : 0.0;
        EXPECT_EQ(line->at(0).y(), y);
        EXPECT_EQ(line->at(1).y(), y);
        auto* time = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).first());
        EXPECT_EQ(line->at(0).x(), time->min().toMSecsSinceEpoch());
        EXPECT_EQ(line->at(1).x(), time->max().toMSecsSinceEpoch());
        EXPECT_TRUE(axis->min() < y && y < axis->max());
    }
}

}  // namespace
}  // namespace vm::widgets
