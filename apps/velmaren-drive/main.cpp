// velmaren-drive: starts the real program in the current folder and acts on its window as a user
// would, reading one command a line from standard input and answering one line each.
#include "widgets/Driver.h"
#include "platform/qt/CommandLine.h"
#include "programs/WindowOptions.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace {

// Extra help text for parseDriveOptions, describing the line protocol spoken on standard input and
// output.
const char* kDetails =
    "Commands, one a line on standard input:\n"
    "  click NAME | key NAME TEXT | choose NAME INDEX | dropdown NAME | menu NAME | updown NAME up|down\n"
    "  wait MS | dump NAME | dump all | dump dialogs | screenshot FILE.png [NAME] | answer yes|no|cancel|PATH\n"
    "  close | quit\n"
    "key focuses NAME and types TEXT into it (\\r is Enter, \\t tab, \\b backspace); click presses the mouse at\n"
    "NAME's centre. dump answers error: widget and model disagree: ... when the window does not show the model.\n"
    "A question with no answer queued gets No, and the command answers error: unanswered question: TEXT.\n"
    "Each command answers one line: ok, error: ..., or JSON.\n"
    "  open history|events | events [all|device|1..4] | history | export | shot history|events FILE.png\n"
    "Datagrams go only to 127.0.0.0/8 unless --allow-any-address is given.\n";

}  // namespace

// Options, settings folder and log file are settled before the program starts; then lines from
// standard input run one at a time on the GUI thread until input ends.
int main(int argc, char** argv) {
    const auto parsed = vm::programs::parseDriveOptions(vm::argumentList(argc, argv), kDetails);
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const vm::programs::WindowOptions& options = std::get<vm::programs::WindowOptions>(parsed);
    const bool show = options.show, anyAddress = options.anyAddress;
    const std::string& logFile = options.logFile;
    if (!options.settingsFolder.empty()) {
        const QString folder = QString::fromStdString(options.settingsFolder);
        // Both creating the folder and moving into it must succeed; either failing ends with
        // status 1 before Qt is started.
        if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
            std::fprintf(stderr, "velmaren-drive: cannot use the settings folder %s\n", qPrintable(folder));
            return 1;
        }
    }
    // The platform plugin is chosen when QApplication is built, so offscreen must be in the
    // environment before that line.
    if (!show) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name and not the options already parsed above; QApplication keeps a
    // reference to this count, which lives until main ends.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    vm::widgets::applyLookAndFeel();

    vm::widgets::QueuedDialogs dialogs;
    vm::widgets::Program program({&dialogs, !anyAddress});
    // A log file that cannot be opened ends the program with status 2 before the program starts.
    if (std::string error; !logFile.empty() && !program.history().openEventFile(logFile, &error)) {
        std::fprintf(stderr, "velmaren-drive: %s\n", error.c_str());
        return 2;
    }
    program.start();

    // Each answer is one line, flushed at once, so a script waiting on the pipe sees it without
    // waiting for the buffer to fill.
    auto write = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    vm::widgets::Driver driver(program, dialogs, write);

    // Lines are read on a thread and run one after another on the GUI thread.
    std::deque<std::string> pending;
    // busy keeps commands from overlapping: a line arriving while one runs waits in pending. eof,
    // once set, lets an empty queue end the loop with status 0.
    bool busy = false, eof = false;
    std::function<void()> next = [&] {
        if (busy) return;
        if (pending.empty()) {
            if (eof) QApplication::exit(0);
            return;
        }
        busy = true;
        const std::string line = pending.front();
        pending.pop_front();
        // The completion clears busy and posts the next step instead of calling it, so the
        // following command starts only after this callback has returned rather than nested inside
        // it.
        driver.run(line, [&] {
            busy = false;
            QMetaObject::invokeMethod(&qt, [&] { next(); }, Qt::QueuedConnection);
        });
    };
    // getline blocks, so reading happens off the GUI thread; every line is posted to the
    // application object as a queued call, so pending, busy and eof are touched only on the GUI
    // thread.
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(&qt, [&, line] { pending.push_back(line); next(); }, Qt::QueuedConnection);
        // Posted after the last line from this same thread, so it arrives behind every line and
        // the queue is drained before the program exits.
        QMetaObject::invokeMethod(&qt, [&] { eof = true; next(); }, Qt::QueuedConnection);
    });
    reader.detach();
    const int rc = QApplication::exec();
    std::fflush(stdout);
    // std::_Exit runs no destructors and does not flush stdio, hence the explicit fflush just
    // before it.
    std::_Exit(rc);  // the reader thread may still be blocked on standard input
}
