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

QString usageLine(const CommandLineSpec& spec) { return "Usage: " + spec.program + " [options]\n"; }

}  // namespace

QString programVersion() { return QStringLiteral(VELMAREN_VERSION); }

QString helpText(const CommandLineSpec& spec) {
    QList<QCommandLineOption> all = spec.options;
    all << kHelp << kVersion;
    int width = 0;
    for (const QCommandLineOption& o : all) width = std::max(width, static_cast<int>(optionNames(o).size()));
    QString text = usageLine(spec);
    if (!spec.summary.isEmpty()) text += spec.summary + "\n";
    text += "\nOptions:\n";
    for (const QCommandLineOption& o : all)
        text += "  " + optionNames(o).leftJustified(width) + "  " + o.description() + "\n";
    if (!spec.details.isEmpty()) text += "\n" + spec.details;
    if (!text.endsWith('\n')) text += '\n';
    return text;
}

std::optional<int> readCommandLine(QCommandLineParser& parser, const CommandLineSpec& spec, int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(spec.options);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    const bool parsed = parser.parse(args);

    // --help and --version win over anything else on the line, as users expect.
    if (parser.isSet(kHelp)) {
        print(stdout, spec.fullHelp.isEmpty() ? helpText(spec) : spec.fullHelp);
        return 0;
    }
    if (parser.isSet(kVersion)) {
        print(stdout, spec.program + " " + programVersion() + "\n");
        return 0;
    }
    if (spec.programReadsTheRest) return std::nullopt;

    QString problem;
    if (!parsed) problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = "Unexpected argument '" + parser.positionalArguments().first() + "'.";
    if (problem.isEmpty()) return std::nullopt;
    print(stderr, spec.program + ": " + problem + "\n" + usageLine(spec) + "Try '" + spec.program + " --help'.\n");
    return 2;
}

}  // namespace vm
