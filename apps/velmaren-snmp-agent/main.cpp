// velmaren-snmp-agent: polls one or many devices and serves them to the system's SNMP agent as an AgentX subagent
// of VELMAREN-MIB, with notifications when a demodulator loses or regains lock, its margin runs low and when a
// device stops or resumes answering.
#include "SubagentLoop.h"

#include "headless/AlarmFeed.h"
#include "headless/Poller.h"
#include "headless/TimeSource.h"
#include "notify/ProgramAlarms.h"
#include "platform/qt/CommandLine.h"
#include "platform/qt/QtPlatform.h"
#include "programs/SnmpAgentOptions.h"
#include "snmp/AgentState.h"
#include "snmp/MibObjects.h"
#include "snmp/Notifications.h"
#include "snmp/Subagent.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <variant>

namespace {

using namespace vm::headless;
using namespace vm::snmp;

constexpr int kExitCannotServe = 1;
constexpr int kExitUsageError = 2;

// SIGTERM (systemd stopping the service) and SIGINT end the event loop, so the agent closes its AgentX session
// and removes its state folder on the way out.
int signalPipe[2] = {-1, -1};
void quitOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const vm::programs::OptionsOrExit<vm::programs::SnmpAgentOptions> parsed =
        vm::programs::parseSnmpAgentOptions(vm::argumentList(argc, argv));
    if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
    const vm::programs::SnmpAgentOptions& options = std::get<vm::programs::SnmpAgentOptions>(parsed);
    const std::vector<DeviceConfig>& devices = options.devices;
    QCoreApplication app(argc, argv);
    std::string error;

    vm::QtTimerFactory timers;
    SystemTimeSource time;
    const auto alarming = vm::notify::ProgramAlarms::create(
        options.alarms, timers, [&time] { return time.utcMs(); }, "velmaren-snmp-agent",
        [](const std::string& line) { std::cerr << "velmaren-snmp-agent: " + line + "\n" << std::flush; }, &error);
    if (!alarming) {
        std::cerr << "velmaren-snmp-agent: " << error << std::endl;
        return kExitUsageError;
    }

    quitOnSignals();
    const int intervalMs = static_cast<int>(options.intervalSeconds * 1000);
    AgentState state(devices, intervalMs, vm::programVersion().toStdString());
    const MibObjects objects(state);
    Subagent agent(objects);
    SubagentOptions subagent;
    subagent.socket = options.agentxSocket;
    if (!agent.start(subagent, &error)) {
        std::cerr << "velmaren-snmp-agent: " << error << std::endl;
        return kExitCannotServe;
    }
    SubagentLoop loop(agent);

    alarming->policy().alarms.add([&](const vm::alarms::AlarmEvent& e) {
        if (const auto message = notificationFor(e, state, objects)) agent.send(*message);
    });
    vm::QtNetwork network;
    Poller poller(network, timers, time, devices, intervalMs);
    poller.onResult = [&](const PollResult& r) {
        // The table first: a notification the policy raises on this poll carries its values.
        state.record(r, agent.uptimeTicks());
        feedPolicy(alarming->policy(), devices[r.index].name, r.reading ? &*r.reading : nullptr);
    };
    if (!poller.start(&error)) {
        std::cerr << "velmaren-snmp-agent: " << error << std::endl;
        return kExitCannotServe;
    }
    loop.turn();
    std::cout << "velmaren-snmp-agent: serving " << oidText(mib::root()) << " over AgentX "
              << (options.agentxSocket.empty() ? std::string("(the system's socket)") : options.agentxSocket)
              << ", polling " << devices.size() << " device(s) every " << options.intervalSeconds << " s" << std::endl;
    return QCoreApplication::exec();
}
