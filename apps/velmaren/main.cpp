// Velmaren: the desktop controller of the four-demodulator rack device.
#include "gui/Program.h"
#include "platform/qt/CommandLine.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    const QCommandLineOption settingsFolder(
        "settings-folder", "Use DIR/Settings/TQ3460a.ini and DIR/Help (default: the working folder).", "DIR");
    QCommandLineParser parser;
    const vm::CommandLineDescription commandLine{"velmaren", "The desktop controller of the four-demodulator rack device.",
                                   {settingsFolder}, {}, false, {}};
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, argc, argv)) return *exitCode;
    // The program keeps its settings under the folder it runs in; the option just moves it there.
    if (parser.isSet(settingsFolder)) {
        const QString folder = parser.value(settingsFolder);
        if (!QDir().mkpath(folder) || !QDir::setCurrent(folder)) {
            std::fprintf(stderr, "velmaren: cannot use the settings folder %s\n", qPrintable(folder));
            return 1;
        }
    }

    QApplication qt(argc, argv);
    vm::gui::applyLookAndFeel();
    vm::gui::Program program;
    program.start();
    return QApplication::exec();
}
