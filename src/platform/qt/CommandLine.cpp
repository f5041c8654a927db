/*
 * Shared command-line handling for the Qt programs. readCommandLine registers the program's
 * options plus -h/--help and --version, parses them, and turns help, version and usage errors into
 * an exit code. helpText builds the usage line, summary, option and command tables and details
 * from the CommandLineDescription. usageError writes a short diagnostic to standard error. Output
 * goes through the local 8-bit encoding and is flushed at once.
 */
#include "platform/qt/CommandLine.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

#ifndef VELMAREN_VERSION
// A build that does not define the version macro reports "unknown".
#define VELMAREN_VERSION "unknown"
#endif

namespace vm {

namespace {

const QCommandLineOption kHelp({"h", "help"}, "Show this help and exit.");
const QCommandLineOption kVersion("version", "Show the program's version and exit.");

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    // Flushes so the text is written out before the caller returns its exit code.
    std::fflush(to);
}

QString optionNames(const QCommandLineOption& option) {
    QStringList names;
    // One-letter names get one dash and longer names two, and a value name follows. For example,
    // names "p" and "port" with value name PORT show as "-p, --port PORT".
    for (const QString& name : option.names()) names << (name.size() == 1 ? "-" : "--") + name;
    QString text = names.join(", ");
    if (!option.valueName().isEmpty()) text += " " + option.valueName();
    return text;
}

QString usageLine(const CommandLineDescription& commandLine) {
    QString line = "Usage: " + commandLine.program + " [options]";
    if (!commandLine.arguments.isEmpty()) line += " " + commandLine.arguments;
    return line + "\n";
}

// Two columns, the second starting at the same place on every row; a description's own line breaks
// continue in its column.
QString table(const QList<std::pair<QString, QString>>& rows) {
    int width = 0;
    for (const auto& row : rows) width = std::max(width, static_cast<int>(row.first.size()));
    // The second column starts at width + 4: two spaces of indent, the padded first column, then
    // two spaces. With a widest entry of 10, descriptions and their continuation lines start at
    // column 14.
    const QString continuation = "\n" + QString(width + 4, ' ');
    QString text;
    for (const auto& [left, right] : rows)
        text += "  " + left.leftJustified(width) + "  " + QString(right).replace('\n', continuation) + "\n";
    return text;
}

}  // namespace

QString programVersion() { return QStringLiteral(VELMAREN_VERSION); }

QString helpText(const CommandLineDescription& commandLine) {
    QList<std::pair<QString, QString>> options;
    for (const QCommandLineOption& o : commandLine.options) options.append({optionNames(o), o.description()});
    // Help and version always come last in the options table, after the program's own options.
    for (const QCommandLineOption& o : {kHelp, kVersion}) options.append({optionNames(o), o.description()});
    QString text = usageLine(commandLine);
    if (!commandLine.summary.isEmpty()) text += commandLine.summary + "\n";
    text += "\nOptions:\n" + table(options);
    if (!commandLine.commands.isEmpty()) {
        QList<std::pair<QString, QString>> commands;
        for (const CommandHelp& c : commandLine.commands) commands.append({c.command, c.description});
        text += "\nCommands:\n" + table(commands);
    }
    if (!commandLine.details.isEmpty()) text += "\n" + commandLine.details;
    // Ensures the text ends with exactly one final newline, whether or not the details ended with
    // one.
    if (!text.endsWith('\n')) text += '\n';
    return text;
}

int usageError(const CommandLineDescription& commandLine, const QString& problem) {
    print(stderr, commandLine.program + ": " + problem + "\n" + usageLine(commandLine) + "Try '" + commandLine.program +
                      " --help'.\n");
    return 2;
}

std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine, int argc, char** argv) {
    return readCommandLine(parser, commandLine, argumentList(argc, argv));
}

QStringList argumentList(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
}

std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine,
                                   const QStringList& args) {
    // Single-dash words such as -help parse as long options rather than as grouped letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commandLine.options);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    // The parse result is kept but checked only after help and version, so -h still works next to
    // an unknown option.
    const bool parsed = parser.parse(args);

    // --help and --version win over anything else on the line, as users expect.
    if (parser.isSet(kHelp)) {
        print(stdout, commandLine.fullHelp.isEmpty() ? helpText(commandLine) : commandLine.fullHelp);
        return 0;
    }
    if (parser.isSet(kVersion)) {
        print(stdout, commandLine.program + " " + programVersion() + "\n");
        return 0;
    }
    // A program that parses its own switches gets no usage error here; any unknown options are its
    // to report.
    if (commandLine.programReadsTheRest) return std::nullopt;

    if (!parsed) return usageError(commandLine, parser.errorText());
    // A program that declares no arguments rejects the first positional one. When arguments are
    // declared, checking them is left to the program.
    if (commandLine.arguments.isEmpty() && !parser.positionalArguments().isEmpty())
        return usageError(commandLine, "Unexpected argument '" + parser.positionalArguments().first() + "'.");
    return std::nullopt;
}

}  // namespace vm
