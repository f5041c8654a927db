// velmaren-sim: the simulated rack device as a program, on Qt's event loop and UDP sockets.
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "sim/Fleet.h"
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSocketNotifier>

#include <iostream>
#include <unistd.h>
#include <string>
#include <vector>

// N devices on consecutive addresses; lines on standard input stop and start single ones.
static int runFleet(const vm::sim::SimConfig& config, int count) {
    // Network and timers must outlive the fleet, which uses them until exec returns.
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
        // One read may bring part of a line or several lines, so the bytes are gathered in
        // pending.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Zero is end of input and a negative count an error; the notifier is disabled in both
        // cases so it stops calling back.
        if (n <= 0) {
            input.setEnabled(false);  // end of input: the fleet runs on until it is stopped
            return;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        // Each complete line gets one answer, and the unfinished rest is kept: with "stop 3\nsta"
        // buffered, "stop 3" is answered and "sta" waits for more input.
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            std::cout << fleet.control(pending.substr(0, eol)) << std::endl;
    });
    return QCoreApplication::exec();
}

// "lead a, b, c." broken into lines of at most `width` characters.
static QString listText(QString lead, const QStringList& items, int width = 90) {
    // The item being placed always ends with a comma, or a full stop for the last one; no items
    // leaves lead as it was.
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items[i] + (i + 1 < items.size() ? "," : ".");
        // The 1 counts the space before the item; when the line would pass width, the current line
        // is finished and the item starts the next one without a leading space.
        if (lead.size() + 1 + item.size() > width) {
            text += lead + "\n";
            lead = item;
        } else {
            // An empty lead takes the item without a space in front.
            lead += (lead.isEmpty() ? "" : " ") + item;
        }
    }
    return text + lead;
}

// The help text: the options sim::parseOptions reads, their defaults taken from a default SimConfig.
static vm::CommandLineDescription describeCommandLine() {
    // Each "(default …)" below is read from a default SimConfig, so the help text follows the
    // defaults.
    const vm::sim::SimConfig defaults;
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    QStringList faults, requests;
    // Kind 0 is no fault; past the last kind faultName answers "none" again.
    for (int k = 1; std::string(vm::sim::faultName(vm::sim::FaultKind(k))) != "none"; ++k)
        faults << vm::sim::faultName(vm::sim::FaultKind(k));
    // The condition stops one short of kRequestKinds, so the last request kind is not listed.
    for (std::size_t k = 0; k + 1 < vm::sim::kRequestKinds; ++k)
        requests << vm::sim::requestName(vm::sim::RequestKind(k));
    // Built as "major.minor", in the same M.N form the controller-version option takes.
    const QString version =
        QString("%1.%2").arg(defaults.identity.versionMajor).arg(defaults.identity.versionMinor);

    vm::CommandLineDescription d;
    d.program = "velmaren-sim";
    d.summary = "A stand-in for the four-demodulator rack device: answers KT-Net requests on UDP, always back to the\n"
                "address and port each request came from.";
    d.options = {
        {"bind", QString("Local IPv4 address to listen on (default %1).").arg(text(defaults.bindAddress)), "ADDRESS"},
        {"port", QString("Command port (default %1).").arg(defaults.port), "N"},
        {"slots",
         QString("Family of slots 1..4, each qpsk or s2 (default %1).").arg(text(vm::sim::familiesText(defaults.families))),
         "F,F,F,F"},
        {"type", QString("Device type code, e.g. 3460, 3461, 3520 (default %1).").arg(defaults.identity.typeCode), "N"},
        {"serial", QString("Serial number (default %1).").arg(defaults.identity.serial), "N"},
        {"controller-version", QString("Controller version (default %1).").arg(version), "M.N"},
        {"reset-silence", QString("How long a reset keeps the device silent (default %1).").arg(defaults.resetSilenceMs),
         "MS"},
        {"fault", listText("Play a fault:", faults), "KIND"},
        {"fault-on", listText("Only on this request:", requests), "REQUEST"},
        {"fault-count", "Only the first N matching replies (default: all).", "N"},
        {"late-ms", QString("Delay of a late reply (default %1).").arg(defaults.fault.lateMs), "MS"},
        {"lose-lock", "Channel CH gets no signal in status replies FROM..FROM+N-1 (from 1), so it loses lock\n"
                      "and locks again.", "CH:FROM:N"},
        {"cn-ramp", "Channel CH of device DEV (1 without --devices) reports a C/N going from FROM to TO dB\n"
                    "(-20..40, tenths) over SECONDS from the first status read, then holding TO; QPSK boards\n"
                    "through their SNR reading. Repeatable.", "DEV:CH:FROM:TO:SECONDS"},
        {"flap-lock", "Channel CH of device DEV loses and regains lock every PERIOD_MS (100 and more) from the\n"
                      "first status read, for SECONDS or for ever. Repeatable.", "DEV:CH:PERIOD_MS[:SECONDS]"},
        {"devices", "N devices (1..250) on consecutive addresses from --bind, each with its own serial number\n"
                    "and slowly varying readings; the commands below stop and start single ones.", "N"},
        {{"v", "verbose"}, "One line per request and per reply."},
    };
    d.programReadsTheRest = true;
    // The control lines of the --devices mode, answered by Fleet::control one line each.
    d.commands = {
        {"stop K", "Silence device K (from 1)."},
        {"start K", "Wake device K again."},
        {"list", "Every device's number and address, \"(stopped)\" after a silent one."},
        {"ramp K CH FROM TO SECONDS", "As --cn-ramp, from now."},
        {"flap K CH PERIOD_MS [SECONDS]", "As --flap-lock, from now."},
        {"steady K CH", "End the ramp and the flapping of channel CH of device K."},
    };
    d.details = "With --devices, commands are read one a line from standard input; each answers one line.\n"
                "Exit status: 0 after --help or --version, 1 when the address cannot be bound, 2 for a bad option.\n";
    return d;
}

// The shared reader answers --help, --version and unknown options before Qt starts; then the
// simulator's own parser builds the config, and either a fleet or one simulator runs until the
// event loop ends.
int main(int argc, char** argv) {
    const vm::CommandLineDescription commandLine = describeCommandLine();
    QCommandLineParser standardOptions;
    // A value here is an exit status, returned before any socket exists.
    if (const auto exitCode = vm::readCommandLine(standardOptions, commandLine, argc, argv)) return *exitCode;
    QCoreApplication qapp(argc, argv);
    // The program name is left out; the simulator's parser sees only the arguments.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const vm::sim::ParsedOptions options = vm::sim::parseOptions(args);
    // A parse error is reported through the shared usage text.
    if (!options.error.empty()) return vm::usageError(commandLine, QString::fromStdString(options.error));
    if (options.help) {  // the shared reader answers --help first; this only keeps the two readers' answers alike
        std::cout << vm::helpText(commandLine).toStdString();
        return 0;
    }

    const vm::sim::SimConfig& config = options.config;
    // Any device count above zero runs the fleet instead of the single simulator below.
    if (options.devices > 0) return runFleet(config, options.devices);
    vm::QtNetwork network;
    vm::QtTimerFactory timers;
    vm::sim::Simulator simulator(network, timers, config);
    // Without --verbose the log stays unset and nothing is printed per request.
    if (config.verbose) simulator.log = [](const std::string& line) { std::cout << line << std::endl; };

    std::string error;
    // Binding failure gives status 1, as the help text's exit statuses say.
    if (!simulator.start(&error)) {
        std::cerr << "velmaren-sim: cannot bind " << config.bindAddress << ":" << config.port << ": " << error
                  << "\n";
        return 1;
    }
    // The port printed is the one the simulator reports after starting, not the configured one.
    std::cout << "velmaren-sim: listening on " << config.bindAddress << ":" << simulator.port() << ", slots "
              << vm::sim::familiesText(config.families) << ", type " << config.identity.typeCode;
    // The fault is mentioned only when one is set, and its request only when the fault is limited
    // to one.
    if (config.fault.kind != vm::sim::FaultKind::None) {
        std::cout << ", fault " << vm::sim::faultName(config.fault.kind);
        if (config.fault.only) std::cout << " on " << vm::sim::requestName(*config.fault.only);
    }
    for (const vm::sim::CnRamp& r : config.cnRamps) std::cout << ", " << vm::sim::describe(r);
    for (const vm::sim::LockFlap& f : config.lockFlaps) std::cout << ", " << vm::sim::describe(f);
    std::cout << std::endl;
    // The simulator answers requests from inside exec until the process is stopped.
    return QCoreApplication::exec();
}
