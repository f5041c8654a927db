// velmaren-snmp-agent under a test-owned snmpd: the demodulator table against velmaren-cli's reading of the same
// devices, notifications of lock loss and of a device going silent at a test-owned snmptrapd, snmpd restarting
// under it, and the module's names against the agent's OIDs.
#include "SnmpStack.h"
#include "snmp/MibLayout.h"

#include <QRegularExpression>

namespace vm::test {
namespace {

using SnmpAgentProgram = SnmpStack;

// The CLI's reading of one device, one JSON object a demodulator.
std::vector<QJsonObject> cliRead(const QString& address, std::uint16_t port, const QString& folder) {
    const ProgramRun run = runProgram(builtProgram("velmaren-cli"),
                                      {"--device", address, "--port", QString::number(port), "read", "--json"}, folder);
    std::vector<QJsonObject> demods;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
        demods.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
    return demods;
}

TEST_F(SnmpAgentProgram, DemodulatorTableShowsWhatTheCliReads) {
    startFleet(2);
    std::map<QString, std::map<QString, QString>> table;
    const auto complete = [&] { return (table = demodTable()).size() == 8; };
    ASSERT_TRUE(waitUntil(complete, 15000)) << table.size() << " rows; " << agent->errors().toStdString();
    // The CLI shares the device port with the agent, which may miss a poll while it reads: the table is taken
    // again once both devices answer the agent, within one poll of the CLI's reading.
    std::map<QString, QJsonObject> read;
    for (int device = 1; device <= 2; ++device)
        for (const QJsonObject& o : cliRead(QString("127.0.0.%1").arg(device + 1), port, path("")))
            read[QString("%1.%2").arg(device).arg(o["channel"].toInt())] = o;
    ASSERT_EQ(read.size(), 8u);
    ASSERT_TRUE(waitUntil(complete, 5000));

    for (const auto& [index, cli] : read) {
        const auto& row = table[index];
        const std::string where = index.toStdString();
        const bool s2 = cli["family"].toString() == "s2";
        const bool locked = cli["locked"].toBool();
        EXPECT_EQ(row.at("Family"), s2 ? "2" : "1") << where;
        EXPECT_EQ(row.at("Powered"), cli["power_on"].toBool() ? "1" : "2") << where;
        EXPECT_EQ(row.at("Locked"), locked ? "1" : "2") << where;
        EXPECT_EQ(row.at("CodeRate"), cli["modulation"].toString() + " " + cli["code_rate"].toString()) << where;
        if (s2) {
            EXPECT_NEAR(row.at("InputLevel").toDouble() / 10, cli["input_level_dbm"].toDouble(), 3) << where;
            EXPECT_EQ(row.count("InputLevelRaw"), 0u) << where;
        } else {
            EXPECT_NEAR(row.at("InputLevelRaw").toDouble(), cli["input_level_raw"].toDouble(), 30) << where;
            EXPECT_EQ(row.count("InputLevel"), 0u) << where;
        }
        ASSERT_TRUE(locked) << where;
        EXPECT_NEAR(row.at("CN").toDouble() / 10, cli["cn_db"].toDouble(), 1.5) << where;
        const double ber = row.at("BerText").toDouble();
        EXPECT_NEAR(row.at("Ber").toDouble(), ber * 1e9, 1) << where;
        EXPECT_NEAR(std::log10(std::max(ber, 1e-12)), std::log10(std::max(cli["ber"].toDouble(), 1e-12)), 1.5) << where;
        // The margin is the C/N above what the code needs, in tenths.
        EXPECT_NEAR(row.at("Margin").toDouble(), row.at("CN").toDouble() - row.at("RequiredCN").toDouble(), 1) << where;
    }
}

TEST_F(SnmpAgentProgram, LockLossIsNotifiedOnceAndSoIsItsEnd) {
    // Channel 2 of each device finds no signal in its status replies 6 to 9: about 2.5 s in, for 2 s. The alarm
    // policy clears a lock alarm at once here (10 s after the lock is back by default).
    folder.write("alarms.conf", "[lock]\nclear_delay_s = 0\n");
    QElapsedTimer clock;
    clock.start();
    startFleet(2, {"--lose-lock", "2:6:4"}, {"--alarms", path("alarms.conf")});
    const QRegularExpression lost("VELMAREN-MIB::demodLockLost.*velmarenDeviceName\\.(\\d) = STRING: dev(\\d).*"
                                  "velmarenDemodLocked\\.(\\d)\\.(\\d) = INTEGER: false");
    const QRegularExpression regained("VELMAREN-MIB::demodLockRegained.*velmarenDemodLocked\\.(\\d)\\.(\\d) = INTEGER: true");
    qint64 lostAt = 0, regainedAt = 0;
    ASSERT_TRUE(waitUntil([&] { return traps().count("demodLockLost") == 2; }, 15000)) << traps().toStdString();
    lostAt = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return traps().count("demodLockRegained") == 2; }, 15000)) << traps().toStdString();
    regainedAt = clock.elapsed();
    const QString log = traps();
    std::set<QString> lostChannels, regainedChannels;
    for (const QString& line : log.split('\n')) {
        if (const auto m = lost.match(line); m.hasMatch()) {
            EXPECT_EQ(m.captured(1), m.captured(2)) << line.toStdString();  // the name of the device it names
            lostChannels.insert(m.captured(3) + "." + m.captured(4));
        }
        if (const auto m = regained.match(line); m.hasMatch()) regainedChannels.insert(m.captured(1) + "." + m.captured(2));
    }
    EXPECT_EQ(lostChannels, (std::set<QString>{"1.2", "2.2"})) << log.toStdString();
    EXPECT_EQ(regainedChannels, (std::set<QString>{"1.2", "2.2"})) << log.toStdString();
    // The sixth poll comes 2.5 s after the start; the regained lock four polls after the loss: each within a
    // poll interval and a second (and a second more for starting four programs on a busy machine).
    EXPECT_LT(lostAt, 2500 + 500 + 1000 + 1000);
    EXPECT_LT(regainedAt - lostAt, 2000 + 500 + 1000);
    // Only the lock changed: one of each, no device notification, no other channel.
    EXPECT_EQ(log.count("demodLockLost"), 2);
    EXPECT_EQ(log.count("demodLockRegained"), 2);
    EXPECT_EQ(log.count("deviceDown"), 0);
}

TEST_F(SnmpAgentProgram, ASilentDeviceIsNotifiedDownItsRowsGoAndComeBackWithIt) {
    startFleet(2);
    ASSERT_TRUE(waitUntil([&] { return demodTable().size() == 8; }, 15000));
    sim->send("stop 2\n");
    ASSERT_TRUE(waitUntil([&] { return traps().contains("VELMAREN-MIB::deviceDown"); }, 10000)) << traps().toStdString();
    EXPECT_TRUE(traps().contains("velmarenDeviceName.2 = STRING: dev2")) << traps().toStdString();
    EXPECT_TRUE(traps().contains("velmarenDeviceLastFailure.2 = INTEGER: noAnswer(2)")) << traps().toStdString();
    const QString up = ask("snmpwalk", {"-OU", "VELMAREN-MIB::velmarenDeviceUp"});
    EXPECT_TRUE(up.contains("velmarenDeviceUp.1 = INTEGER: true(1)")) << up.toStdString();
    EXPECT_TRUE(up.contains("velmarenDeviceUp.2 = INTEGER: false(2)")) << up.toStdString();
    auto table = demodTable();
    EXPECT_EQ(table.size(), 4u);
    for (const auto& [index, row] : table) EXPECT_TRUE(index.startsWith("1.")) << index.toStdString();

    sim->send("start 2\n");
    ASSERT_TRUE(waitUntil([&] { return traps().contains("VELMAREN-MIB::deviceUp"); }, 10000)) << traps().toStdString();
    EXPECT_TRUE(waitUntil([&] { return demodTable().size() == 8; }, 5000));
    EXPECT_EQ(traps().count("VELMAREN-MIB::deviceDown"), 1);
}

TEST_F(SnmpAgentProgram, AgentServesAgainSoonAfterSnmpdRestarts) {
    startFleet(1);
    const auto lastPoll = [&] {
        bool ok = false;
        const qint64 ticks = ask("snmpget", {"-Oqvt", "VELMAREN-MIB::velmarenDeviceLastPoll.1"}).trimmed().toLongLong(&ok);
        return ok ? ticks : -1;
    };
    ASSERT_TRUE(waitUntil([&] { return lastPoll() > 0; }, 15000)) << agent->errors().toStdString();
    const qint64 before = lastPoll();

    snmpd.reset();  // killed
    runFor(1500);
    ASSERT_TRUE(agent->running());
    QElapsedTimer clock;
    clock.start();
    startSnmpd();
    ASSERT_TRUE(waitUntil([&] { return lastPoll() > before + 150; }, 15000)) << agent->errors().toStdString();
    EXPECT_LT(clock.elapsed(), 15000);
    // It kept polling meanwhile, and the whole module walks again.
    const QString walk = ask("snmpwalk", {"VELMAREN-MIB::velmarenMIB"});
    EXPECT_TRUE(walk.contains("velmarenDemodCN.1.4")) << walk.toStdString();
}

// Each name of the module at the OID the agent serves it under; a slip on either side shows here.
TEST(VelmarenMib, NamesTranslateToTheAgentsOids) {
    if (snmpTool("snmptranslate").isEmpty()) GTEST_SKIP() << "snmptranslate is not installed";
    if (!QFile::exists(QString(VELMAREN_IETF_MIBS) + "/SNMPv2-TC.txt")) GTEST_SKIP() << "no IETF MIB modules";
    using namespace snmp::mib;
    const std::pair<const char*, snmp::Oid> names[] = {
        {"velmarenMIB", root()},
        {"velmarenAgentVersion.0", scalar(Scalar::AgentVersion)},
        {"velmarenDevicesConfigured.0", scalar(Scalar::DevicesConfigured)},
        {"velmarenPollInterval.0", scalar(Scalar::PollInterval)},
        {"velmarenDeviceName.7", deviceCell(DeviceColumn::Name, 7)},
        {"velmarenDeviceAddress.7", deviceCell(DeviceColumn::Address, 7)},
        {"velmarenDevicePort.7", deviceCell(DeviceColumn::Port, 7)},
        {"velmarenDeviceUp.7", deviceCell(DeviceColumn::Up, 7)},
        {"velmarenDeviceTypeCode.7", deviceCell(DeviceColumn::TypeCode, 7)},
        {"velmarenDeviceSerialNumber.7", deviceCell(DeviceColumn::SerialNumber, 7)},
        {"velmarenDeviceControllerVersion.7", deviceCell(DeviceColumn::ControllerVersion, 7)},
        {"velmarenDeviceLastPoll.7", deviceCell(DeviceColumn::LastPoll, 7)},
        {"velmarenDeviceLastFailure.7", deviceCell(DeviceColumn::LastFailure, 7)},
        {"velmarenDemodFamily.7.3", demodCell(DemodColumn::Family, 7, 3)},
        {"velmarenDemodPowered.7.3", demodCell(DemodColumn::Powered, 7, 3)},
        {"velmarenDemodLocked.7.3", demodCell(DemodColumn::Locked, 7, 3)},
        {"velmarenDemodInputLevel.7.3", demodCell(DemodColumn::InputLevel, 7, 3)},
        {"velmarenDemodInputLevelRaw.7.3", demodCell(DemodColumn::InputLevelRaw, 7, 3)},
        {"velmarenDemodCN.7.3", demodCell(DemodColumn::CarrierToNoise, 7, 3)},
        {"velmarenDemodBerText.7.3", demodCell(DemodColumn::BerText, 7, 3)},
        {"velmarenDemodBer.7.3", demodCell(DemodColumn::Ber, 7, 3)},
        {"velmarenDemodCodeRate.7.3", demodCell(DemodColumn::CodeRate, 7, 3)},
        {"velmarenDemodRequiredCN.7.3", demodCell(DemodColumn::RequiredCarrierToNoise, 7, 3)},
        {"velmarenDemodMargin.7.3", demodCell(DemodColumn::Margin, 7, 3)},
        {"velmarenDemodLastLockChange.7.3", demodCell(DemodColumn::LastLockChange, 7, 3)},
        {"velmarenAlarmSeverity.0", notificationObject(NotificationObject::AlarmSeverity)},
        {"velmarenAlarmThreshold.0", notificationObject(NotificationObject::AlarmThreshold)},
        {"demodLockLost", notification(Notification::DemodLockLost)},
        {"demodLockRegained", notification(Notification::DemodLockRegained)},
        {"demodMarginLow", notification(Notification::DemodMarginLow)},
        {"demodMarginRestored", notification(Notification::DemodMarginRestored)},
        {"deviceDown", notification(Notification::DeviceDown)},
        {"deviceUp", notification(Notification::DeviceUp)},
    };
    TempFolder state;
    QStringList args{"-M", QString(VELMAREN_IETF_MIBS) + ":" + VELMAREN_SOURCE_DIR + "/mibs", "-m", "VELMAREN-MIB", "-On"};
    for (const auto& [name, oid] : names) args << QString("VELMAREN-MIB::") + name;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("MIBS", "");
    e.insert("SNMPCONFPATH", QString::fromStdString(state.path()));
    e.insert("SNMP_PERSISTENT_DIR", QString::fromStdString(state.file("persist")));
    p.setProcessEnvironment(e);
    p.start(snmpTool("snmptranslate"), args);
    ASSERT_TRUE(p.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(names))) << p.readAllStandardError().toStdString();
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(lines[static_cast<qsizetype>(i)].toStdString(), "." + snmp::oidText(names[i].second)) << names[i].first;
}

}  // namespace
}  // namespace vm::test
