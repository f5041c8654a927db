// velmaren-cli check against velmaren-sim: every exit status from the simulator's faults and lock loss, the status
// line read with the monitoring plugins' grammar, and how long a run takes with and without an answer.
#include "CliFixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace vm::test {
namespace {

using CheckProgram = CliProgram;

// The plugins' performance data: 'label'=value[UOM];[warn];[crit];[min];[max], separated by spaces.
struct PerfValue {
    // Each field keeps the captured text unconverted; an empty string means that part was missing
    // from the token.
    QString label, value, unit, warn, crit, min, max;
};

// Splits a plugin line at " | ": the text before it goes to *status, and each space-separated
// token after it is matched against the grammar and stored under its label. Without " | " the
// status is the whole line and the map is empty.
std::map<QString, PerfValue> perfData(const QString& line, QString* status) {
    const qsizetype bar = line.indexOf(" | ");
    *status = line.left(bar);
    std::map<QString, PerfValue> values;
    if (bar < 0) return values;
    // A number has an optional minus sign and an optional decimal fraction, such as -0.53 or 8.
    const QString number = "-?[0-9]+(?:\\.[0-9]+)?";
    // A range is an optional @, a start that is ~ or a number, then an optional colon with an
    // optional end; "1:", "6:" and "@~:5" all match.
    const QString range = "@?(?:~|" + number + ")?(?::(?:" + number + ")?)?";
    // The label may be quoted or bare, the value is a number or U, and the unit is letters or %.
    // Each later ;-field needs the ones before it, so "ch1_margin=1.38dB;1:;0:" gives warn "1:",
    // crit "0:", and empty min and max.
    const QRegularExpression item("^(?:'([^'=]+)'|([^' =]+))=(" + number + "|U)([a-zA-Z%]*)(?:;(" + range + ")(?:;(" +
                                  range + ")(?:;(" + number + ")?(?:;(" + number + ")?)?)?)?)?$");
    for (const QString& token : line.mid(bar + 3).split(' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = item.match(token);
        EXPECT_TRUE(m.hasMatch()) << "not in the plugins' grammar: " << token.toStdString();
        // A token outside the grammar fails the test but is skipped, so the remaining tokens are
        // still checked.
        if (!m.hasMatch()) continue;
        // Capture 1 is the quoted form of the label and capture 2 the bare form; only one of them
        // is filled.
        const QString label = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // If a label appears twice, the later token replaces the earlier one.
        values[label] = {label, m.captured(3), m.captured(4), m.captured(5), m.captured(6), m.captured(7), m.captured(8)};
    }
    return values;
}

TEST_F(CheckProgram, EachStatusFromTheSimulatorsFaults) {
    const struct {
        const char* what;
        QStringList sim, check;
        int status;
        // Only the start of the output is compared; anything after it in the line is not checked.
        const char* statusLine;  // its start
    } cases[] = {
        {"all locked", {}, {}, 0, "VELMAREN OK - 4 of 4 locked, lowest margin 1.59 dB (ch1)"},
        {"C/N down to a margin under 1 dB", {"--cn-ramp", "1:3:4.5:4.5:1"}, {}, 1,
         "VELMAREN WARNING - ch3 margin 0.47 dB (warning 1:); 4 of 4 locked"},
        {"C/N below what the code needs", {"--cn-ramp", "1:3:3.5:3.5:1"}, {}, 2,
         "VELMAREN CRITICAL - ch3 margin -0.53 dB (critical 0:); 4 of 4 locked"},
        {"C/N thresholds", {}, {"--warning-cn", "13:", "--critical-cn", "9:", "--channels", "3,4"}, 1,
         "VELMAREN WARNING - ch3 C/N 12.3 dB (warning 13:), ch4 C/N 12.3 dB (warning 13:)"},
        {"lock lost", {"--lose-lock", "2:1:5"}, {}, 2, "VELMAREN CRITICAL - ch2 not locked; 3 of 4 locked"},
        {"lock lost on a channel not checked", {"--lose-lock", "2:1:5"}, {"--channels", "1,3,4"}, 0, "VELMAREN OK - 3 of 3"},
        {"no answer", {"--fault", "no-answer"}, {}, 3, "VELMAREN UNKNOWN - check: no answer from 127.0.0.2:"},
        {"wrong reply size", {"--fault", "wrong-length"}, {}, 3, "VELMAREN UNKNOWN - check: reply of wrong size"},
        {"a bad range", {}, {"-c", "0:x"}, 3, "VELMAREN UNKNOWN - --critical-margin: '0:x' is no threshold range"},
    };
    for (const auto& c : cases) {
        port = freeUdpPort();
        folder.write("Settings/TQ3460a.ini", "[Project]\nportCom=" + std::to_string(port) +
                                                 "\n[IP Address]\nUse KT-Net=0\nUser Defined IP=127.0.0.2\n");
        startSim(c.sim);
        const ProgramRun run = runProgram(builtProgram("velmaren-cli"),
                                          QStringList{"check", QString("127.0.0.2:%1").arg(port)} + c.check,
                                          folder.path().c_str());
        // The exit codes follow the plugin convention used here: 0 OK, 1 WARNING, 2 CRITICAL, 3
        // UNKNOWN.
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.statusLine)) << c.what << ": " << run.out.toStdString();
        // Exactly one newline: the whole answer, perfdata included, is a single line.
        EXPECT_EQ(run.out.count('\n'), 1) << c.what;
        // Resetting sim releases this case's simulator before the next case starts one on its new
        // port.
        sim.reset();
    }
}

TEST_F(CheckProgram, PerformanceDataInThePluginsGrammar) {
    startSim({"--cn-ramp", "1:4:8:8:1"});
    const ProgramRun run = runProgram(builtProgram("velmaren-cli"),
                                      {"check", QString("rack1=127.0.0.2:%1").arg(port), "--critical-cn", "6:"},
                                      folder.path().c_str());
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    QString status;
    const auto values = perfData(run.out.trimmed(), &status);
    EXPECT_EQ(status, "VELMAREN OK - rack1: 4 of 4 locked, lowest margin 1.38 dB (ch4)") << status.toStdString();
    // Four channels with five metrics each (locked, level, cn, margin, ber) give 20 labels.
    EXPECT_EQ(values.size(), 4u * 5u);
    for (int ch = 1; ch <= 4; ++ch) {
        const QString c = QString("ch%1_").arg(ch);
        // Channels 3 and 4 are treated as S2: their level is in dBm with no max, while channels 1
        // and 2 report a unitless level with a max of 255.
        const bool s2 = ch >= 3;
        const auto& configuredBoard = configured.boards[static_cast<std::size_t>(ch - 1)];
        EXPECT_EQ(values.at(c + "locked").value, "1");
        EXPECT_EQ(values.at(c + "locked").crit, "1:");
        EXPECT_EQ(values.at(c + "level").unit, s2 ? "dBm" : "");
        EXPECT_EQ(values.at(c + "level").max, s2 ? "" : "255");
        if (s2) {
            // The reported S2 level only has to be within 3 dB of the level in the configured
            // board.
            EXPECT_NEAR(values.at(c + "level").value.toDouble(), configuredBoard.levelDbm, 3);
        }
        EXPECT_EQ(values.at(c + "cn").unit, "dB");
        EXPECT_EQ(values.at(c + "cn").crit, "6:");
        EXPECT_EQ(values.at(c + "margin").unit, "dB");
        EXPECT_EQ(values.at(c + "margin").warn, "1:");
        EXPECT_EQ(values.at(c + "margin").crit, "0:");
        EXPECT_EQ(values.at(c + "ber").unit, "");
        EXPECT_GT(values.at(c + "ber").value.toDouble(), 0);
    }
    // Channel 4 carries the lowest margin, matching the "(ch4)" named in the status line.
    EXPECT_EQ(values.at("ch4_cn").value, "8");
    EXPECT_EQ(values.at("ch4_margin").value, "1.38");
}

// The device answers in a few milliseconds; a silent one costs the 300 ms timeout once.
TEST_F(CheckProgram, UnderASecondWithAnAnswerAndTheTimeoutWithout) {
    startSim();
    for (const bool answering : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = runProgram(builtProgram("velmaren-cli"),
                                          {"check", QString("127.0.0.%1:%2").arg(answering ? 2 : 9).arg(port)},
                                          folder.path().c_str());
        const qint64 ms = clock.elapsed();
        EXPECT_EQ(run.status, answering ? 0 : 3) << run.out.toStdString();
        // A silent device must take at least the 300 ms timeout but stay under 800 ms, so the
        // timeout is waited through once and not repeated.
        EXPECT_LT(ms, answering ? 1000 : 800) << answering;
        if (!answering) {
            EXPECT_GE(ms, 300);
        }
    }
}

// A monitoring system runs many checks at once, here of ten devices on one port: each gets its own device's reply.
TEST_F(CheckProgram, ChecksAtOnceOfDevicesOnOnePortEachGetTheirAnswer) {
    Started fleet(builtProgram("velmaren-sim"), {"--devices", "10", "--port", QString::number(port)});
    ASSERT_TRUE(fleet.firstLine().contains("10 devices listening on 127.0.0.2"));
    // Three rounds of ten concurrent checks repeat the test for replies being mixed up between
    // devices.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> checks;
        for (int i = 2; i <= 11; ++i) {
            checks.push_back(std::make_unique<QProcess>());
            checks.back()->setWorkingDirectory(folder.path().c_str());
            checks.back()->start(builtProgram("velmaren-cli"), {"check", QString("dev%1=127.0.0.%2:%3").arg(i - 1).arg(i).arg(port)});
        }
        // Index i holds the check for dev(i+1), so finding " - dev(i+1): " in its output shows
        // that the process reported under its own name.
        for (std::size_t i = 0; i < checks.size(); ++i) {
            ASSERT_TRUE(checks[i]->waitForFinished(5000));
            const QString out = QString::fromUtf8(checks[i]->readAllStandardOutput());
            // Any status under 3 is accepted, since OK, WARNING and CRITICAL all mean the device
            // answered.
            EXPECT_LT(checks[i]->exitCode(), 3) << out.toStdString();
            EXPECT_TRUE(out.contains(QString(" - dev%1: ").arg(i + 1))) << out.toStdString();
        }
    }
}

}  // namespace
}  // namespace vm::test
