// The real window against its floors, measured side by side in one run and printed as ratios:
//  - read cycle: click on "Read from Device" to the four memos filled, against the simulator answering at
//    once on loopback; its floor is one request/reply on a socket bound once plus the 20 ms shortened
//    timer, run interleaved with the cycles; the same to the memo widgets filled; and, for what the user
//    sees, to the cycle's last paint;
//  - paint events per read cycle, per widget;
//  - the programming exchange against three request/reply floors;
//  - start-up to the first painted window and the whole process, against a bare 792x565 window with the
//    same style and font (this executable started again with --child=bare or --child=program), and for
//    reference the same window with one label and one line edit (--child=text) and a copy of the program's
//    window made of the same plain Qt widgets, built straight through the toolkit (--child=clone);
//  - resident memory of the same two processes.
// The goals are printed, not enforced: the machine is shared and its load varies.
// Options: --samples=N (default 20); --shot=FILE saves the window after the last cycle; any
// --benchmark_min_time makes it a quick run (CTest).
#include "widgets/Driver.h"
#include "widgets/Program.h"
#include "link/Requests.h"
#include "sim/Simulator.h"
#include "control/App.h"
#include "window_clone.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vm;
using vm::sim::SimConfig;
using vm::sim::Simulator;
using Steady = std::chrono::steady_clock;

double ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::uint16_t freePort() {
    QUdpSocket s;
    s.setProxy(QNetworkProxy::NoProxy);
    s.bind(QHostAddress("127.0.0.2"), 0);
    return s.localPort();
}

void writeLoopbackSettings(const QString& folder, std::uint16_t port) {
    QDir(folder).mkpath("Settings");
    std::ofstream out((folder + "/Settings/TQ3460a.ini").toStdString(), std::ios::binary);
    out << "[Project]\r\nportCom=" << port << "\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n";
}

// Runs the event loop until `done` or the time is up.
bool spin(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // a lost datagram must not leave the loop waiting for ever
    wake.start(50);
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Counts paint events per widget while armed, apart for the two handlers of a cycle: what the click
// changed (painted while the request is out) and what the reply filled in.
class PaintCounter : public QObject {
public:
    bool armed = false;
    int phase = 0;
    std::map<QObject*, int> paints[2];
    Steady::time_point lastPaint;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (armed && e->type() == QEvent::Paint) {
            ++paints[phase][o];
            lastPaint = Steady::now();
        }
        return false;
    }
};

// A bare main window that records when it is first painted.
class BareWindow : public QMainWindow {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* e) override {
        QMainWindow::paintEvent(e);
        painted = true;
    }
};

// Set by the first paint event the main window receives.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// One child process: builds its window, spins until it is painted, prints "startup_ms rss_kib", exits.
int runChild(const std::string& what, const QString& with, Steady::time_point entered) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_gui_window";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    widgets::applyLookAndFeel();
    const double toolkit = ms(Steady::now() - entered);
    double startup = 0;
    if (what == "bare" || what == "text") {
        BareWindow w;
        w.resize(792, 565);
        if (what == "text") {
            // The least a window with text pays: the font found and loaded, glyphs drawn.
            auto* label = new QLabel("Signal Strength", &w);
            label->setGeometry(8, 8, 120, 16);
            auto* edit = new QLineEdit("10600 MHz", &w);
            edit->setGeometry(8, 30, 120, 21);
        }
        w.show();
        spin([&] { return w.painted; });
        startup = ms(Steady::now() - entered);
        std::printf("%.3f %ld %.3f 0 0\n", startup, residentKiB(), toolkit);
    } else if (what == "clone") {
        bench::WindowRecord record;
        if (!bench::loadWindow(record, with)) return 1;
        const auto t0 = Steady::now();
        std::unique_ptr<QMainWindow> w(bench::buildWindow(record));
        const double built = ms(Steady::now() - t0);
        FirstPaint first;
        w->installEventFilter(&first);
        const auto t1 = Steady::now();
        w->show();
        const double started = ms(Steady::now() - t1);
        spin([&] { return first.painted; });
        startup = ms(Steady::now() - entered);
        std::printf("%.3f %ld %.3f %.3f %.3f\n", startup, residentKiB(), toolkit, built, started);
    } else {
        // The settings folder was made by the caller: making it is not the program's start-up.
        QDir::setCurrent(with);
        widgets::QueuedDialogs dialogs;
        const auto t0 = Steady::now();
        widgets::Program program({&dialogs, true});
        const double built = ms(Steady::now() - t0);
        FirstPaint first;
        program.view().mainWindow()->installEventFilter(&first);
        const auto t1 = Steady::now();
        program.start();
        const double started = ms(Steady::now() - t1);
        spin([&] { return first.painted; });
        startup = ms(Steady::now() - entered);
        std::printf("%.3f %ld %.3f %.3f %.3f\n", startup, residentKiB(), toolkit, built, started);
    }
    std::fflush(stdout);
    return 0;
}

struct ChildRun {
    double startupMs = 0, processMs = 0;
    double toolkitMs = 0, builtMs = 0, startedMs = 0;  // the phases: toolkit and style, window built, shown
    long rssKiB = 0;
};

ChildRun startChild(const QString& self, const char* what, const QString& with = {}) {
    ChildRun r;
    QProcess p;
    const auto t0 = Steady::now();
    p.start(self, {QString("--child=") + what, "--with=" + with});
    p.waitForFinished(30000);
    r.processMs = ms(Steady::now() - t0);
    std::sscanf(p.readAllStandardOutput().constData(), "%lf %ld %lf %lf %lf", &r.startupMs, &r.rssKiB, &r.toolkitMs,
                &r.builtMs, &r.startedMs);
    return r;
}

void verdict(const char* what, double value, const char* unit, double goal, bool within) {
    std::printf("  %-44s %8.2f %-4s goal %-10.2g %s\n", what, value, unit, goal, within ? "met" : "NOT MET");
}

int runMain(int samples, const QString& shot) {
    int argc = 1;
    char name[] = "bench_gui_window";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::applyLookAndFeel();

    // Read cycle and paints, through the real window against the simulator in this process.
    QTemporaryDir dir;
    const std::uint16_t port = freePort();
    writeLoopbackSettings(dir.path(), port);
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());

    QtNetwork simNet;
    QtTimerFactory simTimers;
    SimConfig config;
    config.port = port;
    Simulator sim(simNet, simTimers, config);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }

    widgets::QueuedDialogs dialogs;
    widgets::Program program({&dialogs, true});
    program.start();
    QWidget* window = program.view().mainWindow();
    spin([&] { return window->isVisible(); });
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The window as it first shows, for the copy made of plain Qt widgets.
    const QString windowRecord = dir.filePath("window.rec");
    const bool recorded = bench::saveWindow(bench::recordWindow(program.view().mainWindow()), windowRecord);

    App& a = program.app();
    auto* readButton = qobject_cast<QAbstractButton*>(program.view().widget("Button10"));
    std::set<int> filled;
    bool watching = false;
    std::map<const Component*, int> memoChannel;
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch) memoChannel[a.window.panel(f, ch).memo] = ch;
    Steady::time_point filledAt;
    // The same moment as the memo widgets have it: the fourth memo of the cycle shows its page.
    Steady::time_point shownAt;
    std::set<QPlainTextEdit*> shown;
    for (Family f : {Family::Qpsk, Family::S2})
        for (int ch = 1; ch <= 4; ++ch) {
            auto* memo = qobject_cast<QPlainTextEdit*>(program.view().widget(a.window.panel(f, ch).memo->name()));
            QObject::connect(memo->document(), &QTextDocument::contentsChanged, [&, memo] {
                if (!watching || memo->document()->isEmpty()) return;
                shown.insert(memo);
                if (shown.size() == 4) shownAt = Steady::now();
            });
        }
    PaintCounter painter;
    app.installEventFilter(&painter);
    const int observer = a.model.addObserver([&](const Component& c, Property p) {
        if (!watching || p != Property::Text) return;
        auto it = memoChannel.find(&c);
        if (it == memoChannel.end() || c.lines().empty()) return;
        filled.insert(it->second);
        if (filled.size() == 4) {
            filledAt = Steady::now();
            painter.phase = 1;
        }
    });


    // The floor: the same request on a socket bound once, and the 20 ms shortened timer after the reply.
    QUdpSocket floorSocket;
    floorSocket.setProxy(QNetworkProxy::NoProxy);
    floorSocket.bind(QHostAddress("127.0.0.1"), 0);
    QtTimerFactory floorTimers;
    auto floorTimer = floorTimers.createTimer();
    bool floorDone = false;
    Steady::time_point floorAt;
    floorTimer->onTimer = [&] {
        floorTimer->setEnabled(false);
        floorAt = Steady::now();
        floorDone = true;
    };
    QObject::connect(&floorSocket, &QUdpSocket::readyRead, [&] {
        while (floorSocket.hasPendingDatagrams()) floorSocket.receiveDatagram();
        floorTimer->setInterval(20);
        floorTimer->setEnabled(true);
    });
    const Bytes request = requests::readData();
    // One request and the timer after its reply, in ms; 0 when nothing came back.
    const auto floorOnce = [&](const Bytes& req) {
        floorDone = false;
        const auto f0 = Steady::now();
        floorSocket.writeDatagram(reinterpret_cast<const char*>(req.data()), static_cast<qint64>(req.size()),
                                  QHostAddress("127.0.0.2"), port);
        return spin([&] { return floorDone; }) ? ms(floorAt - f0) : 0.0;
    };

    std::vector<double> cycles, toShown, toPainted, floors, paintTotals, paintMax, paintMaxPerHandler;
    int failures = 0;
    for (int i = 0; i < samples; ++i) {
        // The cycle.
        filled.clear();
        shown.clear();
        painter.paints[0].clear();
        painter.paints[1].clear();
        painter.phase = 0;
        watching = painter.armed = true;
        const auto t0 = Steady::now();
        readButton->click();
        const bool ok =
            spin([&] { return filled.size() == 4 && shown.size() == 4 && !a.link.readingTimer().enabled(); });
        watching = false;
        // Let every paint the cycle caused happen, then stop counting.
        for (int k = 0; k < 10; ++k) QApplication::processEvents(QEventLoop::AllEvents, 2);
        painter.armed = false;
        if (!ok) {
            ++failures;
            continue;
        }
        cycles.push_back(ms(filledAt - t0));
        toShown.push_back(ms(shownAt - t0));
        if (painter.lastPaint > filledAt) toPainted.push_back(ms(painter.lastPaint - t0));
        int total = 0, most = 0, mostPerHandler = 0;
        std::map<QObject*, int> cycle;
        for (const auto& phase : painter.paints)
            for (const auto& [w, n] : phase) {
                total += n;
                cycle[w] += n;
                mostPerHandler = std::max(mostPerHandler, n);
            }
        for (const auto& [w, n] : cycle) most = std::max(most, n);
        paintTotals.push_back(total);
        paintMax.push_back(most);
        paintMaxPerHandler.push_back(mostPerHandler);

        // The floor, right after.
        if (const double f = floorOnce(request); f > 0) floors.push_back(f);
    }
    a.model.removeObserver(observer);
    if (!shot.isEmpty()) window->grab().save(shot);
    app.removeEventFilter(&painter);

    // The programming exchange of channel 1 (three acknowledged requests, each wait shortened to 20 ms
    // by its reply), against three such requests on the floor socket.
    std::vector<double> programmings, programmingFloors;
    if (auto* programming = qobject_cast<QAbstractButton*>(
            program.view().widget(a.window.panel(Family::Qpsk, 1).programming->name()))) {
        programming->click();
        const std::string done = "Device programming process succesfully!";
        const Bytes enableOn = requests::enableOn();
        for (int i = 0; i < samples; ++i) {
            a.window.commentLine().setText("");
            const auto t0 = Steady::now();
            readButton->click();
            if (!spin([&] { return a.window.commentLine().text() == done && !a.link.readingTimer().enabled(); })) continue;
            programmings.push_back(ms(Steady::now() - t0));
            double floor3 = 0;
            for (int k = 0; k < 3; ++k) floor3 += floorOnce(enableOn);
            programmingFloors.push_back(floor3);
        }
    }

    // Start-up, process and memory: bare and program children interleaved.
    const QString self = QApplication::applicationFilePath();
    const int starts = std::max(3, samples / 2);
    std::vector<double> bareStart, textStart, cloneStart, progStart, bareProc, progProc, bareRss, progRss, toolkit,
        built, started;
    QTemporaryDir childDir;
    writeLoopbackSettings(childDir.path(), freePort());
    for (int i = 0; i < starts; ++i) {
        textStart.push_back(startChild(self, "text").startupMs);
        if (recorded) cloneStart.push_back(startChild(self, "clone", windowRecord).startupMs);
        const ChildRun b = startChild(self, "bare");
        const ChildRun p = startChild(self, "program", childDir.path());
        bareStart.push_back(b.startupMs);
        progStart.push_back(p.startupMs);
        bareProc.push_back(b.processMs);
        progProc.push_back(p.processMs);
        bareRss.push_back(b.rssKiB / 1024.0);
        progRss.push_back(p.rssKiB / 1024.0);
        toolkit.push_back(p.toolkitMs);
        built.push_back(p.builtMs);
        started.push_back(p.startedMs);
    }
    QDir::setCurrent(oldDir);

    double load = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    const double cycle = median(cycles), floor = median(floors);
    std::printf("Window against its floors (medians; %zu cycles, %d starts; load %.1f)\n", cycles.size(), starts,
                load);
    std::printf("  read cycle %.2f ms, floor (RTT + 20 ms timer) %.2f ms; failed cycles %d\n", cycle, floor,
                failures);
    verdict("read cycle / floor", floor > 0 ? cycle / floor : 0, "x", 1.1, floor > 0 && cycle <= 1.1 * floor);
    const double shownCycle = median(toShown);
    verdict("read cycle to the memo widgets filled / floor", floor > 0 ? shownCycle / floor : 0, "x", 1.1,
            floor > 0 && shownCycle <= 1.1 * floor);
    std::printf("  click to the last paint of the cycle %.2f ms (%.2f x the floor)\n", median(toPainted),
                floor > 0 ? median(toPainted) / floor : 0);
    if (!programmings.empty())
        std::printf("  programming exchange %.2f ms, floor 3 x (RTT + 20 ms timer) %.2f ms: %.2f x (was 1.03 x)\n",
                    median(programmings), median(programmingFloors),
                    median(programmings) / std::max(0.001, median(programmingFloors)));
    std::printf("  paint events per read cycle, all widgets: %.0f\n", median(paintTotals));
    verdict("paints of the busiest widget per cycle", median(paintMax), "", 1, median(paintMax) <= 1);
    verdict("paints of the busiest widget per handler", median(paintMaxPerHandler), "", 1,
            median(paintMaxPerHandler) <= 1);
    std::printf("  start-up to first paint %.2f ms, bare window %.2f ms\n", median(progStart), median(bareStart));
    std::printf("  phases: toolkit and style %.2f ms, window built and filled %.2f ms, start and show %.2f ms,"
                " first paint %.2f ms\n",
                median(toolkit), median(built), median(started),
                median(progStart) - median(toolkit) - median(built) - median(started));
    verdict("start-up / bare", median(progStart) / median(bareStart), "x", 2, median(progStart) <= 2 * median(bareStart));
    std::printf("  (a bare window with a label and a line edit starts in %.2f ms: the program %.2f x that)\n",
                median(textStart), median(progStart) / std::max(0.001, median(textStart)));
    if (!cloneStart.empty())
        std::printf("  (the same widgets built straight through Qt start in %.2f ms, %.2f x the bare window:"
                    " the program %.2f x that)\n",
                    median(cloneStart), median(cloneStart) / std::max(0.001, median(bareStart)),
                    median(progStart) / std::max(0.001, median(cloneStart)));
    std::printf("  whole process %.2f ms, bare window %.2f ms\n", median(progProc), median(bareProc));
    verdict("whole process / bare", median(progProc) / median(bareProc), "x", 1.5,
            median(progProc) <= 1.5 * median(bareProc));
    std::printf("  resident %.1f MiB, bare window %.1f MiB\n", median(progRss), median(bareRss));
    verdict("resident - bare", median(progRss) - median(bareRss), "MiB", 10,
            median(progRss) - median(bareRss) <= 10);
    return cycles.empty() || floors.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto entered = Steady::now();
    int samples = 20;
    QString shot;
    const char* child = nullptr;
    const char* with = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) == 0) child = argv[i] + 8;
        if (std::strncmp(argv[i], "--with=", 7) == 0) with = argv[i] + 7;
        if (std::strncmp(argv[i], "--samples=", 10) == 0) samples = std::max(1, std::atoi(argv[i] + 10));
        if (std::strncmp(argv[i], "--shot=", 7) == 0) shot = argv[i] + 7;
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) samples = 3;
    }
    if (child) return runChild(child, with, entered);
    return runMain(samples, shot);
}
