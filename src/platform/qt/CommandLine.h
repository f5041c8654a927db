// The command line every program shares: --help, --version, and a usage line for anything unknown.
// It is read before any window or socket exists, so both answers work on a machine with no display.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QString>

#include <optional>

namespace vm {

// One entry of the "Commands:" block: "output 0|1|2|3|4" and what it does.
struct CommandHelp {
    QString command;
    QString description;
};

struct CommandLineDescription {
    QString program;  // "velmaren"
    QString summary;  // one line under the usage line
    QList<QCommandLineOption> options;   // a description may hold '\n': its next lines stay in the column
    QString details;                     // more text after the options and commands, as written
    bool programReadsTheRest = false;    // the program parses its other switches itself
    QString fullHelp;                    // when set, --help prints this instead of the generated text
    QString arguments{};                 // after "[options]" in the usage line ("COMMAND [ARG]"); the program
                                         // then takes positional arguments and checks them itself
    QList<CommandHelp> commands{};       // printed under "Commands:" after the options
};

// The project version the programs were built as ("1.04").
QString programVersion();

// Parses argv into `parser`. Returns the exit code when the program should end now: 0 after
// --help or --version, 2 after a usage line for an unknown option or a stray argument.
std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine, int argc, char** argv);
// The same for the arguments as a list, the program's name first.
std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine,
                                   const QStringList& args);
// argv as a list.
QStringList argumentList(int argc, char** argv);

// The generated --help text: usage line, summary, one line per option, commands, details.
QString helpText(const CommandLineDescription& commandLine);

// Prints "PROGRAM: problem", the usage line and a pointer to --help on standard error; returns 2, the
// exit status of a usage error, for `return usageError(...)`.
int usageError(const CommandLineDescription& commandLine, const QString& problem);

}  // namespace vm
