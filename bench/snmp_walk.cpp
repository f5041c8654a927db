// velmaren-snmp-agent serving 100 simulated devices through a snmpd of its own (processes on loopback, files in a
// temporary folder): how long a full snmpwalk and snmpbulkwalk of VELMAREN-MIB take, and the agent's CPU share
// and memory while it polls every 2 s and while it is walked; and, in process, the objects' own cost of a walk.
#include "ProcessUsage.h"
#include "headless/Poller.h"
#include "integration/QtLoop.h"
#include "snmp/MibObjects.h"
#include "support/FreeUdpPort.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace vm;

constexpr int kDevices = 100;

QString program(const char* name) { return QString(VELMAREN_BINARY_DIR) + "/" + name; }

using bench::cpuSeconds;
using bench::residentMiB;

// snmpd, the simulator and the agent, ended when this goes.
struct Stack {
    QTemporaryDir folder;
    QProcess snmpd, sim, agent;
    std::uint16_t snmpPort = 0;

    ~Stack() {
        for (QProcess* p : {&agent, &sim, &snmpd}) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("MIBS", "");
        e.insert("SNMPCONFPATH", folder.path());
        e.insert("SNMP_PERSISTENT_DIR", folder.filePath("persist"));
        return e;
    }
    bool start() {
        const std::uint16_t port = test::freeUdpPort();
        snmpPort = test::freeUdpPort();
        QFile conf(folder.filePath("snmpd.conf"));
        if (!conf.open(QIODevice::WriteOnly)) return false;
        conf.write("master agentx\nagentXSocket " + folder.filePath("agentx").toUtf8() +
                   "\nagentXPerms 0600 0700\nrocommunity public 127.0.0.1\n");
        conf.close();
        for (QProcess* p : {&snmpd, &agent}) p->setProcessEnvironment(environment());
        snmpd.start(QStandardPaths::findExecutable("snmpd"),
                    {"-f", "-C", "-c", conf.fileName(), "-Lf", folder.filePath("snmpd.log"),
                     "udp:127.0.0.1:" + QString::number(snmpPort)});
        sim.start(program("velmaren-sim"), {"--devices", QString::number(kDevices), "--port", QString::number(port)});
        test::runFor(500);
        QStringList args{"--interval", "2", "--agentx-socket", folder.filePath("agentx")};
        for (int i = 0; i < kDevices; ++i) args << "--device" << QString("rack%1=127.0.0.%2:%3").arg(i + 1).arg(i + 2).arg(port);
        agent.start(program("velmaren-snmp-agent"), args);
        return snmpd.waitForStarted(5000) && sim.waitForStarted(5000) && agent.waitForStarted(5000);
    }
    // A tool's standard output over the whole module, numeric; empty on failure.
    QByteArray walk(const char* tool, const QStringList& extra = {}) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStandardPaths::findExecutable(tool), QStringList{"-v2c", "-c", "public", "-On", "-Oq"} + extra +
                                                          QStringList{"127.0.0.1:" + QString::number(snmpPort),
                                                                      ".1.3.6.1.4.1.32473.1"});
        if (!p.waitForFinished(60000)) return {};
        return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
    }
};

// velmarenDeviceUp true(1) rows of a numeric walk.
int devicesUp(const QByteArray& walk) {
    int up = 0;
    for (const QByteArray& line : walk.split('\n'))
        if (line.startsWith(".1.3.6.1.4.1.32473.1.1.2.1.5.") && line.endsWith(" 1")) ++up;
    return up;
}

void BM_Walk100Devices(benchmark::State& state) {
    test::ensureQtApplication();
    for (const char* tool : {"snmpd", "snmpwalk", "snmpbulkwalk"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return state.SkipWithError("Net-SNMP's tools are missing");
    Stack stack;
    if (!stack.start()) return state.SkipWithError("snmpd, the simulator or the agent did not start");
    QByteArray all;
    const bool ready = test::waitUntil([&] { return devicesUp(all = stack.walk("snmpbulkwalk")) == kDevices; }, 30000);
    if (!ready) return state.SkipWithError("not every device answered the agent");

    // Polling only: the agent's share of a CPU over five cycles.
    const qint64 pid = stack.agent.processId();
    double cpu = cpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    test::runFor(10000);
    const double pollingShare = (cpuSeconds(pid) - cpu) / (static_cast<double>(clock.elapsed()) / 1000.0);

    // Five walks of each kind: on a shared machine single walks vary; the median and the best say more.
    std::vector<double> walks, bulks;
    double walkCpu = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            cpu = cpuSeconds(pid);
            clock.restart();
            const QByteArray out = stack.walk("snmpwalk");
            walks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
            walkCpu += cpuSeconds(pid) - cpu;
            objects = static_cast<std::size_t>(out.count('\n'));
            clock.restart();
            stack.walk("snmpbulkwalk", {"-Cr50"});
            bulks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        }
    }
    std::sort(walks.begin(), walks.end());
    std::sort(bulks.begin(), bulks.end());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["walk_s_median"] = walks[walks.size() / 2];
    state.counters["walk_s_best"] = walks.front();
    state.counters["bulkwalk_s_median"] = bulks[bulks.size() / 2];
    state.counters["agent_cpu_s_per_walk"] = walkCpu / static_cast<double>(walks.size());
    state.counters["agent_cpu_polling_pct"] = 100 * pollingShare;
    state.counters["agent_rss_MiB"] = residentMiB(pid);
}
BENCHMARK(BM_Walk100Devices)->Iterations(1)->Unit(benchmark::kSecond);

// The objects' share of a walk: every GETNEXT over 100 answered devices, without the network.
void BM_ObjectsWalk100Devices(benchmark::State& state) {
    std::vector<headless::DeviceConfig> devices;
    for (int i = 0; i < kDevices; ++i) devices.push_back({"rack" + std::to_string(i + 1), "127.0.0.2", 56922});
    snmp::AgentState agent(devices, 2000, "1.04");
    for (std::size_t i = 0; i < devices.size(); ++i) {
        headless::PollResult r;
        r.index = i;
        r.exchange.outcome = headless::Outcome::Answered;
        r.reading = headless::StatusReading{};
        for (auto& d : r.reading->demods) d.locked = true;
        agent.record(r, 100);
    }
    const snmp::MibObjects objects(agent);
    std::size_t seen = 0;
    for (auto _ : state) {
        seen = 0;
        snmp::Oid at = snmp::mib::root();
        while (auto b = objects.next(at)) {
            at = std::move(b->oid);
            ++seen;
        }
    }
    state.counters["objects"] = static_cast<double>(seen);
}
BENCHMARK(BM_ObjectsWalk100Devices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
