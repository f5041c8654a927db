// How the window builds and paints: parts built when first shown, in their places; a read painted once,
// after its answer; painting that starts no worker threads; icons drawn when asked for.
#include "StartedProgram.h"
#include "widgets/DeferredIcon.h"
#include "widgets/MemoText.h"
#include "widgets/PaintHold.h"
#include "widgets/ProgramIcon.h"
#include "sim/Simulator.h"
#include "support/FreeUdpPort.h"
#include "control/ViewSwitch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vm::widgets {
namespace {

// Runs the event loop until `done` or `timeoutMs`.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // the loop must look at `done` again even when nothing else happens
    wake.start(5);
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The names of a widget's named children, bottom of the stack first.
std::vector<std::string> childOrder(QWidget* w) {
    std::vector<std::string> out;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->objectName().isEmpty()) out.push_back(c->objectName().toStdString());
    return out;
}

// The tab order from the main window on, as the names of the widgets Tab can reach.
std::vector<std::string> tabOrder(QWidget* window) {
    std::vector<std::string> out;
    std::set<QWidget*> seen;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && seen.insert(w).second; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus && !w->focusProxy())
            out.push_back(w->objectName().isEmpty() ? "(" + w->parentWidget()->objectName().toStdString() + ")"
                                                    : w->objectName().toStdString());
    }
    return out;
}

TEST(LateParts, AHiddenPanelIsBuiltWhenShownAndShowsWhatTheModelHoldsForIt) {
    Started started;
    App& app = started.program.app();
    View& view = started.program.view();
    ComponentModel& m = app.model;
    EXPECT_NE(view.builtWidget("Memo1"), nullptr);
    EXPECT_EQ(view.builtWidget("Panel22"), nullptr);  // S2 channel 1: hidden at start
    EXPECT_EQ(view.builtWidget("Memo5"), nullptr);
    EXPECT_EQ(view.builtWidget("AboutBox"), nullptr);

    // Changes made while it is not built are shown once it is.
    m["Memo5"].setLines({"while hidden"});
    m["Edit9"].setText("name");
    app.view.showFamily(1, Family::S2);
    QApplication::processEvents();
    auto* panel = qobject_cast<QWidget*>(view.builtWidget("Panel22"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(qobject_cast<QWidget*>(view.builtWidget("Panel3"))->isVisible());
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(view.builtWidget("Memo5"))->toPlainText(), "while hidden");
    EXPECT_EQ(qobject_cast<QLineEdit*>(view.builtWidget("Edit9"))->text(), "name");

    // It is bound both ways: the driver sees no disagreement, and typing reaches the model.
    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });
    driver.run("dump all", [] {});
    EXPECT_EQ(answer.rfind("[", 0), 0u) << answer;
    driver.run("key Edit9 x", [] {});
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(m["Edit9"].text(), "namex");
}

TEST(LateParts, TakeTheStackingAndTabOrderOfAWindowBuiltAtOnce) {
    Started started;
    View& lazy = started.program.view();
    // Shown in an order unlike the model's, and the About box by a look-up.
    started.program.app().view.showFamily(4, Family::S2);
    started.program.app().view.showFamily(2, Family::S2);
    lazy.widget("AboutBox.Label6");
    for (const Component* c : started.program.app().model.all()) lazy.widget(c->name());
    View eager(started.program.app().model);

    for (const Component* c : started.program.app().model.all()) {
        auto* a = qobject_cast<QWidget*>(lazy.builtWidget(c->name()));
        auto* b = qobject_cast<QWidget*>(eager.builtWidget(c->name()));
        ASSERT_EQ(a == nullptr, b == nullptr) << c->name();
        if (a) {
            EXPECT_EQ(childOrder(a), childOrder(b)) << c->name();
        }
    }
    EXPECT_EQ(childOrder(lazy.mainWindow()->centralWidget()), childOrder(eager.mainWindow()->centralWidget()));
    // Tab goes round a ring: where the window itself sits in it does not show.
    const std::vector<std::string> expected = tabOrder(eager.mainWindow());
    std::vector<std::string> order = tabOrder(lazy.mainWindow());
    ASSERT_GT(expected.size(), 100u);
    const auto first = std::find(order.begin(), order.end(), expected.front());
    ASSERT_NE(first, order.end());
    std::rotate(order.begin(), first, order.end());
    EXPECT_EQ(order, expected);
}

// Counts paint events per widget, and those that came before `marked` was set.
class PaintLog : public QObject {
public:
    std::map<QObject*, int> paints;
    int early = 0;
    bool marked = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints[o];
            early += !marked;
        }
        return false;
    }
};

struct Simulated {
    explicit Simulated(std::uint16_t port) {
        qtApp();  // its sockets need the application's event loop
        sim::SimConfig config;
        config.port = port;
        sim = std::make_unique<sim::Simulator>(network, timers, config);
        std::string error;
        started = sim->start(&error);
    }
    QtNetwork network;
    QtTimerFactory timers;
    std::unique_ptr<sim::Simulator> sim;
    bool started = false;
};

TEST(ReadPainting, AReadIsPaintedOnceAfterItsAnswerNotWhileTheAnswerIsDue) {
    const std::uint16_t port = test::freeUdpPort();
    ASSERT_NE(port, 0);
    Simulated device(port);
    ASSERT_TRUE(device.started);
    Started started(port);
    App& app = started.program.app();
    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });
    const auto readDone = [&] {
        return !app.link.readingTimer().enabled() && !app.window.panel(Family::Qpsk, 1).memo->lines().empty();
    };
    // The first read shows the simulator's S2 boards: their panels are built then.
    driver.run("click Button10", [] {});
    ASSERT_EQ(answer, "ok");
    ASSERT_TRUE(spinUntil(readDone)) << app.window.commentLine().text();
    settle();

    // A machine stalled for longer than the hold may paint early once; a window that does not hold
    // paints early every time.
    // The button itself paints at once as it is pressed and released (Qt's own feedback): counting
    // starts once the click is delivered. A machine stalled for longer than the hold may paint early
    // once; a window that does not hold paints early every time.
    bool heldOnce = false;
    for (int attempt = 0; attempt < 3 && !heldOnce; ++attempt) {
        PaintLog log;
        const int observer = app.model.addObserver([&](const Component& c, Property) {
            if (&c == app.window.panel(Family::S2, 4).memo && !c.lines().empty()) log.marked = true;
        });
        driver.run("click Button10", [] {});
        qApp->installEventFilter(&log);
        EXPECT_TRUE(spinUntil(readDone));
        settle();
        app.model.removeObserver(observer);
        qApp->removeEventFilter(&log);
        int most = 0;
        for (const auto& [w, n] : log.paints) most = std::max(most, n);
        EXPECT_LE(most, 1) << "a widget painted twice in one read";
        EXPECT_GT(log.paints.size(), 20u);
        heldOnce = log.early == 0;
    }
    EXPECT_TRUE(heldOnce) << "the cleared panels were painted while the answer was due";

    // A memo goes from one page straight to the next: never emptied on the way.
    auto* memo = qobject_cast<QPlainTextEdit*>(started.program.view().widget("Memo1"));
    bool emptied = false;
    const auto watch = QObject::connect(memo->document(), &QTextDocument::contentsChanged,
                                        [&] { emptied = emptied || memo->document()->isEmpty(); });
    driver.run("click Button10", [] {});
    EXPECT_TRUE(spinUntil(readDone));
    QObject::disconnect(watch);
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(memo->document()->isEmpty());
}

TEST(ReadPainting, AnUnansweredReadShowsItsClearedPanelsLongBeforeTheWaitEnds) {
    const std::uint16_t port = test::freeUdpPort();
    ASSERT_NE(port, 0);
    Started started(port);  // nobody answers on 127.0.0.2
    App& app = started.program.app();
    settle();
    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });
    driver.run("click Button10", [] {});
    ASSERT_TRUE(app.link.readingTimer().enabled());
    PaintLog log;  // after the button's own press and release
    qApp->installEventFilter(&log);
    EXPECT_TRUE(spinUntil([&] { return !log.paints.empty() || !app.link.readingTimer().enabled(); }));
    EXPECT_TRUE(app.link.readingTimer().enabled()) << "nothing painted until the 300 ms wait was over";
    qApp->removeEventFilter(&log);
    EXPECT_TRUE(spinUntil([&] { return !app.link.readingTimer().enabled(); }));
}

// The ids of this process's threads.
std::set<QString> processThreads() {
    const QStringList ids = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {ids.begin(), ids.end()};
}

TEST(WindowPainting, StartsNoWorkerThreadsAndDrawsGroupFramesOverTheirBackground) {
    Started s;
    QWidget* window = s.program.view().mainWindow();
    ASSERT_TRUE(spinUntil([&] { return window->isVisible(); }));
    QThreadPool::globalInstance()->waitForDone();  // the pool's idle threads end
    const std::set<QString> before = processThreads();
    ASSERT_FALSE(before.empty());
    const QImage shot = window->grab().toImage();
    // The toolkit fills tall translucent or stroked shapes on worker threads it starts for the purpose.
    // (A thread of an earlier test may still be ending: only new ones count.)
    std::vector<QString> started;
    for (const QString& id : processThreads())
        if (!before.count(id)) started.push_back(id);
    EXPECT_TRUE(started.empty()) << started.size() << " threads started";

    // The frame's faint colours are blended over what the group box stands on.
    auto* box = qobject_cast<QGroupBox*>(s.program.view().widget("GroupBox1"));
    ASSERT_NE(box, nullptr);
    const QImage alone = box->grab().toImage();
    const QColor under = box->parentWidget()->palette().color(QPalette::Window);
    const QColor inside = alone.pixelColor(alone.width() / 2, alone.height() - 4);
    EXPECT_LT(std::abs(inside.red() - under.red()), 3);
    EXPECT_LT(std::abs(inside.blue() - under.blue()), 3);
    EXPECT_EQ(shot.pixelColor(box->mapTo(window, QPoint(box->width() / 2, box->height() - 4))), inside);
}

TEST(MemoText, LinesChangedInPlaceGiveTheSameTextAsWrittenAnew) {
    qtApp();
    QPlainTextEdit memo;
    memo.setUndoRedoEnabled(false);
    const std::vector<QStringList> pages = {
        {"a", "b", "c"}, {"a", "x", "c"}, {"a", "x", "c", "d", ""}, {"", ""}, {}, {"only"}, {"only", "", "tail"},
        {"\tlevel\t12", "two"}, {"\tlevel\t13"}, {"p", "q", "r", "s", "t", "u"}, {"p", "q"}, {""}, {"z"},
    };
    for (const QStringList& page : pages) {
        setMemoLines(memo, page);
        EXPECT_EQ(memo.toPlainText(), page.join('\n')) << page.join('|').toStdString();
    }
    EXPECT_FALSE(memo.document()->isUndoAvailable());
}

TEST(MemoText, MemosHeldDuringAReadAreWhatTheDriverSees) {
    Started started;
    ComponentModel& m = started.program.app().model;
    auto* memo = qobject_cast<QPlainTextEdit*>(started.program.view().widget("Memo1"));
    started.program.binder().holdMemos(true);
    m["Memo1"].setLines({"held", "lines"});
    EXPECT_EQ(memo->toPlainText(), "");  // not laid out while held
    std::string answer;
    Driver driver(started.program, started.dialogs, [&](const std::string& line) { answer = line; });
    driver.run("dump Memo1", [] {});
    EXPECT_EQ(answer.find("error"), std::string::npos) << answer;
    EXPECT_EQ(memo->toPlainText(), "held\nlines");
    m["Memo1"].setLines({"later"});
    started.program.binder().holdMemos(false);
    EXPECT_EQ(memo->toPlainText(), "later");
}

TEST(Icons, AreDrawnWhenAskedForAtTheSizeAsked) {
    qtApp();
    const QIcon icon = programIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().size(), 7);
    const QPixmap small = icon.pixmap(16, 16), large = icon.pixmap(128, 128);
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(large.size(), QSize(128, 128));
    EXPECT_NE(large.toImage().pixelColor(64, 64).alpha(), 0);  // drawn, not an empty square
    EXPECT_NE(icon.pixmap(32, QIcon::Disabled).toImage(), icon.pixmap(32).toImage());

    int made = 0;
    const QIcon later = deferredIcon([&] {
        ++made;
        return programIcon();
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(later.pixmap(24, 24).size(), QSize(24, 24));
    EXPECT_EQ(QIcon(later).pixmap(48, 48).size(), QSize(48, 48));
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace vm::widgets

namespace vm::widgets {
namespace {

TEST(PaintHoldTest, HoldsAWindowsPaintingAtMostItsLimitHoweverOftenItIsHeld) {
    qtApp();
    QWidget window;
    window.resize(200, 100);
    auto* label = new QLabel("before", &window);
    window.show();
    settle();
    PaintLog log;
    label->installEventFilter(&log);
    PaintHold hold(&window, 30);
    QElapsedTimer since;
    since.start();
    hold.hold();
    label->setText("after");
    // Held again and again, as the steps of a longer exchange would: still painted after 30 ms.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] { hold.hold(); });
    again.start(5);
    ASSERT_TRUE(spinUntil([&] { return !log.paints.empty(); }, 1000));
    EXPECT_GE(since.elapsed(), 25);
    EXPECT_LT(since.elapsed(), 500);
    EXPECT_EQ(log.paints[label], 1);
}

}  // namespace
}  // namespace vm::widgets
