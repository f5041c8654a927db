// Velmaren: the desktop controller of the four-demodulator rack device.
#include "widgets/Program.h"
#include "platform/qt/CommandLine.h"
#include "programs/WindowOptions.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>
#include <variant>

int main(int argc, char** argv) {
    const auto parsed = vm::programs::parseWindowOptions(vm::argumentList(argc, argv));
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const vm::programs::WindowOptions& options = std::get<vm::programs::WindowOptions>(parsed);
    const std::string& logFile = options.logFile;
    // The program keeps its settings under the folder it runs in; the option just moves it there.
    if (!options.settingsFolder.empty()) {
        const QString folder = QString::fromStdString(options.settingsFolder);
        if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
            std::fprintf(stderr, "velmaren: cannot use the settings folder %s\n", qPrintable(folder));
            return 1;
        }
    }

    QApplication qt(argc, argv);
    QApplication::setDesktopFileName("org.velmaren.Velmaren");  // lets desktops match the window to its launcher
    vm::widgets::applyLookAndFeel();
    vm::widgets::Program program;
    if (std::string error; !logFile.empty() && !program.history().openEventFile(logFile, &error)) {
        std::fprintf(stderr, "velmaren: %s\n", error.c_str());
        return 2;
    }
    program.start();
    return QApplication::exec();
}
