// The shared command line: the help text's layout and what each kind of argument list makes the program do.
#include "platform/qt/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

// A description with one option taking a value and one with a short and a long name whose help has
// two lines. It names no positional arguments, so the usage line ends at [options].
CommandLineDescription tool() {
    CommandLineDescription d;
    d.program = "tool";
    d.summary = "Does things.";
    d.options = {{"device", "Device address.", "ADDR"}, {{"q", "quiet"}, "Say less,\nmuch less."}};
    return d;
}

TEST(CommandLineHelp, ColumnsUsageArgumentsAndCommands) {
    // The option column is as wide as the longest entry, "--device ADDR", plus two spaces. A help
    // line after a newline is indented to that column, and -h/--help and --version are appended
    // after the described options.
    const std::string options =
        "Options:\n"
        "  --device ADDR  Device address.\n"
        "  -q, --quiet    Say less,\n"
        "                 much less.\n"
        "  -h, --help     Show this help and exit.\n"
        "  --version      Show the program's version and exit.\n";
    EXPECT_EQ(helpText(tool()).toStdString(), "Usage: tool [options]\nDoes things.\n\n" + options);

    // Arguments extend the usage line. Commands get their own section, aligned to their own widest
    // entry, and the details come last after a blank line.
    CommandLineDescription withCommands = tool();
    withCommands.arguments = "COMMAND [ARG]";
    withCommands.commands = {{"read", "One read."}, {"output 0|1", "Select an output."}};
    withCommands.details = "Exit status: 0 done, 2 usage error.";
    EXPECT_EQ(helpText(withCommands).toStdString(),
              "Usage: tool [options] COMMAND [ARG]\nDoes things.\n\n" + options +
                  "\nCommands:\n"
                  "  read        One read.\n"
                  "  output 0|1  Select an output.\n"
                  "\nExit status: 0 done, 2 usage error.\n");
}

struct Case {
    std::vector<const char*> args;  // after the program name
    bool takesArguments;            // the description names positional arguments
    std::optional<int> exitCode;    // nullopt: the program goes on
};

// nullopt means the program goes on; 0 is help or version, and 2 is a usage error. A positional
// argument is rejected only when the description names none.
TEST(CommandLineRead, ExitCodesForEachKindOfArgumentList) {
    const std::vector<Case> cases = {
        {{}, false, std::nullopt},
        {{"--device", "127.0.0.2", "-q"}, false, std::nullopt},
        {{"--help"}, false, 0},
        {{"-h", "--nonsense"}, false, 0},  // help wins over a bad option
        {{"--version"}, true, 0},
        {{"--nonsense"}, false, 2},
        {{"--nonsense"}, true, 2},
        {{"--device"}, false, 2},          // value missing
        {{"extra"}, false, 2},
        {{"read", "extra"}, true, std::nullopt},  // the program checks its own arguments
    };
    for (const Case& c : cases) {
        // argv starts with the program name, as a real argument vector does. const_cast fits the
        // string literals into the char* vector whose data readCommandLine takes.
        std::vector<char*> argv{const_cast<char*>("tool")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        CommandLineDescription d = tool();
        if (c.takesArguments) d.arguments = "COMMAND [ARG]";
        QCommandLineParser parser;
        const std::optional<int> got = readCommandLine(parser, d, static_cast<int>(argv.size()), argv.data());
        std::string line;
        // The arguments, joined with spaces, name the failing case in the message.
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(got, c.exitCode) << line << (c.takesArguments ? "(with arguments)" : "");
    }
}

}  // namespace
}  // namespace vm
