// velmaren-drive: starts the real program in the current folder and acts on its window as a user
// would, reading one command a line from standard input and answering one line each.
#include "gui/Driver.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

const char* kUsage =
    "usage: velmaren-drive [--show] [--allow-any-address] [--log FILE]\n"
    "Starts the program in the current folder (offscreen unless --show) and reads commands from standard input:\n"
    "  click NAME | key NAME TEXT | choose NAME INDEX | dropdown NAME | menu NAME | updown NAME up|down\n"
    "  wait MS | dump NAME | dump all | screenshot FILE.png | answer yes|no|cancel|PATH | close | quit\n"
    "In TEXT, \\r is Enter, \\t tab, \\b backspace. Each command answers one line: ok, error: ..., or JSON.\n"
    "  open history|events | events [all|device|1..4] | history | export | shot history|events FILE.png\n"
    "Datagrams go only to 127.0.0.0/8 unless --allow-any-address is given. --log FILE appends the program's\n"
    "events to FILE as JSON Lines, as velmaren --log does.\n";

}  // namespace

int main(int argc, char** argv) {
    bool show = false, anyAddress = false;
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--show")) show = true;
        else if (!std::strcmp(argv[i], "--allow-any-address")) anyAddress = true;
        else if (!std::strcmp(argv[i], "--log") && i + 1 < argc) logFile = argv[++i];
        else if (!std::strcmp(argv[i], "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!show) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    vm::gui::applyLookAndFeel();

    vm::gui::QueuedDialogs dialogs;
    vm::gui::Program program({&dialogs, !anyAddress});
    if (std::string error; !logFile.empty() && !program.history().openEventFile(logFile, &error)) {
        std::fprintf(stderr, "velmaren-drive: %s\n", error.c_str());
        return 2;
    }
    program.start();

    auto write = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    vm::gui::Driver driver(program, dialogs, write);

    // Lines are read on a thread and run one after another on the GUI thread.
    std::deque<std::string> pending;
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
        driver.run(line, [&] {
            busy = false;
            QMetaObject::invokeMethod(&qt, [&] { next(); }, Qt::QueuedConnection);
        });
    };
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(&qt, [&, line] { pending.push_back(line); next(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&qt, [&] { eof = true; next(); }, Qt::QueuedConnection);
    });
    reader.detach();
    const int rc = QApplication::exec();
    std::fflush(stdout);
    std::_Exit(rc);  // the reader thread may still be blocked on standard input
}
