// velmaren-snmp-agent from the outside: a simulated fleet on 127.0.0.2 and up, a test-owned snmpd (127.0.0.1, a
// free port, AgentX on a Unix socket in a temporary folder) with the agent as its subagent, a test-owned
// snmptrapd logging to a file, and the Net-SNMP tools asking snmpd. Every tool and daemon runs on the files of
// the test's folder (-C, SNMPCONFPATH, SNMP_PERSISTENT_DIR): none of the system's is read or written.
#pragma once

#include "HeadlessPrograms.h"
#include "support/TestApp.h"

#include <QElapsedTimer>
#include <QFile>

namespace vm::test {

inline QString snmpTool(const char* name) { return QStandardPaths::findExecutable(name); }

class SnmpStack : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApplication();
        if (!built("velmaren-snmp-agent") || !built("velmaren-sim")) GTEST_SKIP() << "the programs are not built";
        for (const char* tool : {"snmpd", "snmptrapd", "snmptable", "snmpwalk"})
            if (snmpTool(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        if (!QFile::exists(QString(VELMAREN_IETF_MIBS) + "/SNMPv2-TC.txt"))
            GTEST_SKIP() << "no IETF MIB modules in " << VELMAREN_IETF_MIBS;
        port = freeUdpPort();
        snmpPort = freeUdpPort();
        trapPort = freeUdpPort();
        ASSERT_TRUE(port && snmpPort && trapPort);
        folder.write("snmpd.conf", "master agentx\nagentXSocket " + folder.file("agentx") +
                                       "\nagentXPerms 0600 0700\nrocommunity public 127.0.0.1\n"
                                       "trap2sink 127.0.0.1:" + std::to_string(trapPort) + " public\n");
        folder.write("snmptrapd.conf", "authCommunity log public\n");
        startSnmpd();
        trapd = std::make_unique<Started>(snmpTool("snmptrapd"),
                                          QStringList{"-f", "-C", "-c", path("snmptrapd.conf"), "-Lf", path("traps.log"),
                                                      "-M", mibPath(), "-m", "SNMPv2-MIB:VELMAREN-MIB",
                                                      "udp:127.0.0.1:" + QString::number(trapPort)},
                                          path(""), environment());
    }

    void startSnmpd() {
        snmpd = std::make_unique<Started>(snmpTool("snmpd"),
                                          QStringList{"-f", "-C", "-c", path("snmpd.conf"), "-Lf", path("snmpd.log"),
                                                      "udp:127.0.0.1:" + QString::number(snmpPort)},
                                          path(""), environment());
    }

    // velmaren-sim --devices N (plus `simArgs`) and the agent (plus `agentArgs`) polling them as dev1..devN every
    // half second.
    void startFleet(int count, QStringList simArgs = {}, QStringList agentArgs = {}) {
        sim = std::make_unique<Started>(builtProgram("velmaren-sim"),
                                        QStringList{"--devices", QString::number(count), "--port", QString::number(port)} + simArgs);
        ASSERT_TRUE(sim->firstLine().contains("devices listening on 127.0.0.2"));
        QStringList args{"--interval", "0.5", "--agentx-socket", path("agentx")};
        for (int i = 1; i <= count; ++i) args << "--device" << QString("dev%1=127.0.0.%2:%3").arg(i).arg(i + 1).arg(port);
        agent = std::make_unique<Started>(builtProgram("velmaren-snmp-agent"), args + agentArgs, path(""), environment());
        ASSERT_TRUE(agent->firstLine().startsWith("velmaren-snmp-agent: serving")) << agent->errors().toStdString();
    }

    static QString mibPath() { return QString(VELMAREN_IETF_MIBS) + ":" + VELMAREN_SOURCE_DIR + "/mibs"; }
    QString path(const std::string& relative) const { return QString::fromStdString(folder.file(relative)); }

    QProcessEnvironment environment() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("MIBS", "");
        e.insert("SNMPCONFPATH", path(""));
        e.insert("SNMP_PERSISTENT_DIR", path("persist"));
        return e;
    }

    // A Net-SNMP tool asking our snmpd with VELMAREN-MIB loaded; its standard output, empty on failure.
    QString ask(const char* tool, QStringList args) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(snmpTool(tool), QStringList{"-v2c", "-c", "public", "-t", "2", "-r", "1", "-M", mibPath(), "-m",
                                            "VELMAREN-MIB", "127.0.0.1:" + QString::number(snmpPort)} + args);
        if (!waitUntil([&p] { return p.state() == QProcess::NotRunning; }, 20000)) {
            p.kill();
            p.waitForFinished(2000);
            return {};
        }
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }

    // The demodulator table as snmptable prints it: "device.channel" -> column -> value.
    std::map<QString, std::map<QString, QString>> demodTable() {
        const QString out = ask("snmptable", {"-Cf", "|", "-Ci", "-Cb", "-OU", "-Oe", "VELMAREN-MIB::velmarenDemodTable"});
        std::map<QString, std::map<QString, QString>> rows;
        QStringList header;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            if (!line.contains('|')) continue;
            const QStringList cells = line.split('|');
            if (header.isEmpty()) {
                header = cells;
                continue;
            }
            for (qsizetype i = 1; i < cells.size() && i < header.size(); ++i)
                if (cells[i] != "?") rows[cells[0]][header[i]] = cells[i];
        }
        return rows;
    }

    QString traps() const {
        QFile f(path("traps.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempFolder folder;
    std::uint16_t port = 0, snmpPort = 0, trapPort = 0;
    std::unique_ptr<Started> snmpd, trapd, sim, agent;
};

}  // namespace vm::test
