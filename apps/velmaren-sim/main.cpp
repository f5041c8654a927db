// velmaren-sim: the simulated rack device as a program, on Qt's event loop and UDP sockets.
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCommandLineParser standardOptions;
    const vm::CommandLineDescription commandLine{"velmaren-sim", {}, {}, {}, true, QString::fromStdString(vm::sim::usage()) +
                                   "  --version               the program's version\n"};
    if (const auto exitCode = vm::readCommandLine(standardOptions, commandLine, argc, argv)) return *exitCode;
    QCoreApplication qapp(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vm::sim::ParsedOptions options = vm::sim::parseOptions(args);
    if (!options.error.empty()) {
        std::cerr << "velmaren-sim: " << options.error << "\n"
                  << "Usage: velmaren-sim [options]\nTry 'velmaren-sim --help'.\n";
        return 2;
    }
    if (options.help) {
        std::cout << vm::sim::usage();
        return 0;
    }

    const vm::sim::SimConfig& config = options.config;
    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    vm::sim::Simulator simulator(network, timers, config);
    if (config.verbose) simulator.log = [](const std::string& line) { std::cout << line << std::endl; };

    std::string error;
    if (!simulator.start(&error)) {
        std::cerr << "velmaren-sim: cannot bind " << config.bindAddress << ":" << config.port << ": " << error
                  << "\n";
        return 1;
    }
    std::cout << "velmaren-sim: listening on " << config.bindAddress << ":" << simulator.port() << ", slots "
              << vm::sim::familiesText(config.families) << ", type " << config.identity.typeCode;
    if (config.fault.kind != vm::sim::FaultKind::None) {
        std::cout << ", fault " << vm::sim::faultName(config.fault.kind);
        if (config.fault.only) std::cout << " on " << vm::sim::requestName(*config.fault.only);
    }
    std::cout << std::endl;
    return QCoreApplication::exec();
}
