// velmaren-sim: the simulated rack device as a program, on Qt's event loop and UDP sockets.
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "sim/Fleet.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <unistd.h>
#include <string>
#include <vector>

// N devices on consecutive addresses; lines on standard input stop and start single ones.
static int runFleet(const vm::sim::SimConfig& config, int count) {
    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    vm::sim::Fleet fleet(network, timers, config, count);
    std::string error;
    if (!fleet.start(&error)) {
        std::cerr << "velmaren-sim: cannot bind " << error << "\n";
        return 1;
    }
    std::cout << "velmaren-sim: " << count << " devices listening on " << fleet.address(0) << " to "
              << fleet.address(fleet.size() - 1) << ", port " << config.port << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);  // end of input: the fleet runs on until it is stopped
            return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            std::cout << fleet.control(pending.substr(0, eol)) << std::endl;
    });
    return QCoreApplication::exec();
}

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
    if (options.devices > 0) return runFleet(config, options.devices);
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
