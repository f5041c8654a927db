// Velmaren: the desktop controller of the four-demodulator rack device.
#include "widgets/Program.h"
#include "platform/qt/CommandLine.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const QCommandLineOption settingsFolder(
        "settings-folder", "Use DIR/Settings/TQ3460a.ini and DIR/Help (default: the working folder).", "DIR");
    const QCommandLineOption logOption(
        "log", "Append every event (lock lost and regained, the device not answering, ...) to FILE as JSON Lines.",
        "FILE");
    QCommandLineParser parser;
    const vm::CommandLineDescription commandLine{"velmaren", "The desktop controller of the four-demodulator rack device.",
                                   {settingsFolder, logOption}, {}, false, {}};
    if (const auto exitCode = vm::readCommandLine(parser, commandLine, argc, argv)) return *exitCode;
    // Taken before the settings folder may change the working folder.
    const std::string logFile =
        parser.isSet(logOption) ? QDir().absoluteFilePath(parser.value(logOption)).toStdString() : std::string();
    // The program keeps its settings under the folder it runs in; the option just moves it there.
    if (parser.isSet(settingsFolder)) {
        const QString folder = parser.value(settingsFolder);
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
