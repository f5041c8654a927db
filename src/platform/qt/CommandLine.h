// The command line every program shares: --help, --version, and a usage line for anything unknown.
// It is read before any window or socket exists, so both answers work on a machine with no display.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <optional>

namespace vm {

struct CommandLineDescription {
    QString program;  // "velmaren"
    QString summary;  // one line under the usage line
    QList<QCommandLineOption> options;
    QString details;                     // more text after the options, as written
    bool programReadsTheRest = false;    // the program parses its other switches itself
    QString fullHelp;                    // when set, --help prints this instead of the generated text
};

// The project version the programs were built as ("1.04").
QString programVersion();

// Parses argv into `parser`. Returns the exit code when the program should end now: 0 after
// --help or --version, 2 after a usage line for an unknown option or a stray argument.
std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine, int argc, char** argv);

// The generated --help text: usage line, summary, one line per option, details.
QString helpText(const CommandLineDescription& commandLine);

}  // namespace vm
