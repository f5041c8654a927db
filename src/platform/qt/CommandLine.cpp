#include "platform/qt/CommandLine.h"

#include <QStringList>

#include <cstdio>

#ifndef VELMAREN_VERSION
#define VELMAREN_VERSION "unknown"
#endif

namespace vm {

namespace {

const QCommandLineOption kHelp({"h", "help"}, "Show this help and exit.");
const QCommandLineOption kVersion("version", "Show the program's version and exit.");

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    std::fflush(to);
}

QString optionNames(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names()) names << (name.size() == 1 ? "-" : "--") + name;
    QString text = names.join(", ");
    if (!option.valueName().isEmpty()) text += " " + option.valueName();
    return text;
}

QString usageLine(const CommandLineDescription& commandLine) { return "Usage: " + commandLine.program + " [options]\n"; }

}  // namespace

QString programVersion() { return QStringLiteral(VELMAREN_VERSION); }

QString helpText(const CommandLineDescription& commandLine) {
    QList<QCommandLineOption> all = commandLine.options;
    all << kHelp << kVersion;
    int width = 0;
    for (const QCommandLineOption& o : all) width = std::max(width, static_cast<int>(optionNames(o).size()));
    QString text = usageLine(commandLine);
    if (!commandLine.summary.isEmpty()) text += commandLine.summary + "\n";
    text += "\nOptions:\n";
    for (const QCommandLineOption& o : all)
        text += "  " + optionNames(o).leftJustified(width) + "  " + o.description() + "\n";
    if (!commandLine.details.isEmpty()) text += "\n" + commandLine.details;
    if (!text.endsWith('\n')) text += '\n';
    return text;
}

std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineDescription& commandLine, int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commandLine.options);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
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
    if (commandLine.programReadsTheRest) return std::nullopt;

    QString problem;
    if (!parsed) problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = "Unexpected argument '" + parser.positionalArguments().first() + "'.";
    if (problem.isEmpty()) return std::nullopt;
    print(stderr, commandLine.program + ": " + problem + "\n" + usageLine(commandLine) + "Try '" + commandLine.program + " --help'.\n");
    return 2;
}

}  // namespace vm
