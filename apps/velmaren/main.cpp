// Velmaren: the desktop controller of the four-demodulator rack device.
#include "gui/Program.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* kUsage =
    "usage: velmaren [--log FILE]\n"
    "Starts the window in the current folder (it reads Settings/TQ3460a.ini there).\n"
    "  --log FILE   append every event (lock lost and regained, the device not answering, ...) to FILE\n"
    "               as JSON Lines\n";

}  // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);  // takes Qt's own options out of argv
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--log") && i + 1 < argc) {
            logFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!std::strcmp(argv[i], "--log")) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            // The window has always ignored its arguments; say so rather than refuse to start.
            std::fprintf(stderr, "velmaren: ignoring %s\n", argv[i]);
        }
    }
    vm::gui::applyLookAndFeel();
    vm::gui::Program program;
    if (std::string error; !logFile.empty() && !program.history().openEventFile(logFile, &error)) {
        std::fprintf(stderr, "velmaren: %s\n", error.c_str());
        return 2;
    }
    program.start();
    return QApplication::exec();
}
