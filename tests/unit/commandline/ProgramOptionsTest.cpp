// Each program's command line read into its value: what main then acts on, and the exit status of a line that
// ends the program at once. Nothing is sent: these only read arguments and files.
#include "programs/CliOptions.h"
#include "programs/ExporterOptions.h"
#include "programs/SnmpAgentOptions.h"
#include "programs/WindowOptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace vm::programs {
namespace {

// OptionsOrExit holds either the parsed options or an int exit status. -1 stands for the options
// case, since the exit statuses checked here are 0, 2 and 3.
template <typename Options>
int exitStatusOf(const OptionsOrExit<Options>& parsed) {
    const int* status = std::get_if<int>(&parsed);
    return status ? *status : -1;
}

TEST(ProgramOptions, CliRequestFromTheCommandLine) {
    // The interval 0.5 is read as seconds and stored as 500 milliseconds.
    const auto watch = parseCliOptions({"velmaren-cli", "--device", "127.0.0.2", "--port", "40001", "--json",
                                        "--interval", "0.5", "--count", "3", "watch"});
    ASSERT_EQ(exitStatusOf(watch), -1);
    const headless::CommandRequest& r = std::get<CliOptions>(watch).request;
    EXPECT_EQ(r.command, headless::Command::Watch);
    EXPECT_EQ(r.address, "127.0.0.2");
    EXPECT_EQ(r.port, 40001);
    EXPECT_EQ(r.format, headless::OutputFormat::Json);
    EXPECT_EQ(r.intervalMs, 500);
    EXPECT_EQ(r.count, 3);

    const auto output = parseCliOptions({"velmaren-cli", "--device", "127.0.0.2", "--port", "1", "output", "4"});
    ASSERT_EQ(exitStatusOf(output), -1);
    EXPECT_EQ(std::get<CliOptions>(output).request.output, 4);

    // Each of these exits with status 2: no command, an unknown command, an address with an octet
    // of 300, a count of 0, --store given to read, and output 5 where 4 is accepted.
    for (const QStringList& usage : {QStringList{"velmaren-cli"}, QStringList{"velmaren-cli", "fly"},
                                     QStringList{"velmaren-cli", "--device", "300.1.2.3", "read"},
                                     QStringList{"velmaren-cli", "--device", "127.0.0.2", "--count", "0", "watch"},
                                     QStringList{"velmaren-cli", "--device", "127.0.0.2", "--store", "read"},
                                     QStringList{"velmaren-cli", "--device", "127.0.0.2", "output", "5"}})
        EXPECT_EQ(exitStatusOf(parseCliOptions(usage)), 2) << usage.join(' ').toStdString();
    // --version ends the program with status 0.
    EXPECT_EQ(exitStatusOf(parseCliOptions({"velmaren-cli", "--version"})), 0);
}

// check reads its device as ADDRESS or --device, with a port and a name or without; anything it cannot use is its
// UNKNOWN status 3, not the usual 2.
TEST(ProgramOptions, CheckDeviceThresholdsAndItsUnknownStatus) {
    // check reads its device as ADDRESS or --device, with or without a port and a name. A port
    // given both in ADDRESS and by --port must agree. These also make check exit 3: a second
    // device, port 0, a bad address, an extra argument, the range 5:1, the channel lists 1,5 and
    // 1,1, --csv, unknown options, --count without a value, and --interval. The last two rows show
    // that a -w range or a name with two equals signs under read keeps the usual status 2.
    const struct {
        QStringList args;
        int status;  // -1: parsed
        const char* address;
        int port;
        const char* name;
    } cases[] = {
        {{"check", "127.0.0.2:40001"}, -1, "127.0.0.2", 40001, ""},
        {{"check", "rack1=127.0.0.2:40001"}, -1, "127.0.0.2", 40001, "rack1"},
        {{"--device", "rack1=127.0.0.2:40001", "check"}, -1, "127.0.0.2", 40001, "rack1"},
        {{"check", "127.0.0.2", "--port", "40002"}, -1, "127.0.0.2", 40002, ""},
        {{"check", "127.0.0.2:40001", "--port", "40001"}, -1, "127.0.0.2", 40001, ""},
        {{"--device", "127.0.0.2:40001", "read"}, -1, "127.0.0.2", 40001, ""},
        {{"check", "127.0.0.2:40001", "--port", "40002"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--device", "127.0.0.3:40001"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:0"}, 3, "", 0, ""},
        {{"check", "300.0.0.2:40001"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "extra"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "-w", "5:1"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--channels", "1,5"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--channels", "1,1"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--csv"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--unknown"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--count"}, 3, "", 0, ""},
        {{"check", "127.0.0.2:40001", "--interval", "3"}, 3, "", 0, ""},
        {{"--device", "127.0.0.2:40001", "read", "-w", "1:"}, 2, "", 0, ""},
        {{"--device", "bad=name=127.0.0.2:1", "read"}, 2, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCliOptions(QStringList{"velmaren-cli"} + c.args);
        ASSERT_EQ(exitStatusOf(parsed), c.status) << c.args.join(' ').toStdString();
        // Fields are compared only for lines that parsed.
        if (c.status != -1) continue;
        const headless::CommandRequest& r = std::get<CliOptions>(parsed).request;
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.port, c.port);
        EXPECT_EQ(r.check.name, c.name);
    }
    // Threshold texts are kept as given, "@~:0.5" sets the inside flag, and the channel list 3,1
    // is stored sorted as 1, 3.
    const auto thresholds = parseCliOptions({"velmaren-cli", "check", "127.0.0.2:1", "-w", "3:", "--critical-margin",
                                             "@~:0.5", "--warning-cn", "8:", "--critical-cn", "6:", "--channels", "3,1",
                                             "--expect-locked"});
    ASSERT_EQ(exitStatusOf(thresholds), -1);
    const headless::CheckRequest& c = std::get<CliOptions>(thresholds).request.check;
    EXPECT_EQ(c.warningMargin->text, "3:");
    EXPECT_TRUE(c.criticalMargin->inside);
    EXPECT_EQ(c.warningCn->text, "8:");
    EXPECT_EQ(c.criticalCn->text, "6:");
    EXPECT_EQ(c.channels, (std::vector<int>{1, 3}));
    EXPECT_TRUE(c.expectLocked);
    // check --help exits 0, not 3.
    EXPECT_EQ(exitStatusOf(parseCliOptions({"velmaren-cli", "check", "--help"})), 0);
}

TEST(ProgramOptions, ExporterProbesWithoutDevicesOnlyWithAnAllowList) {
    // Without devices the exporter still parses when --probe-allow networks are given, and each
    // network is kept.
    const auto only = parseExporterOptions({"velmaren-exporter", "--probe-allow", "127.0.0.0/8", "--probe-allow", "10.0.0.0/8"});
    ASSERT_EQ(exitStatusOf(only), -1);
    EXPECT_TRUE(std::get<ExporterOptions>(only).devices.empty());
    EXPECT_EQ(std::get<ExporterOptions>(only).probeAllowed.size(), 2u);
    EXPECT_EQ(exitStatusOf(parseExporterOptions({"velmaren-exporter", "--probe-allow", "127.0.0.1/8"})), 2);
}

TEST(ProgramOptions, ExporterDevicesListenAddressAndInterval) {
    const auto parsed = parseExporterOptions({"velmaren-exporter", "--device", "a=127.0.0.2:40001", "--device",
                                              "b=127.0.0.3:40001", "--interval", "5", "--listen", "127.0.0.1:0"});
    ASSERT_EQ(exitStatusOf(parsed), -1);
    const ExporterOptions& o = std::get<ExporterOptions>(parsed);
    ASSERT_EQ(o.devices.size(), 2u);
    EXPECT_EQ(o.devices[1].name, "b");
    EXPECT_EQ(o.intervalSeconds, 5);
    // The listen address is split from its port, and TLS for the web listener is off when no TLS
    // option is given.
    EXPECT_EQ(o.listen.address, "127.0.0.1");
    EXPECT_FALSE(o.web.tls);
    // With neither devices nor an allow list the exporter exits 2.
    EXPECT_EQ(exitStatusOf(parseExporterOptions({"velmaren-exporter"})), 2);
}

// The SNMP agent reads devices as the exporter does: a devices file first, then each --device.
TEST(ProgramOptions, SnmpAgentDevicesSocketAndAlarms) {
    // The devices file goes to the system temporary folder. Its comment and blank lines are
    // skipped, so it yields rack1 and rack2.
    const QString file = QDir::temp().filePath("velmaren-snmp-agent-devices.conf");
    {
        // The inner scope closes the QFile before the parser reads the file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# racks\nrack1=127.0.0.2:40001\n\nrack2=127.0.0.3:40001\n");
    }
    const auto parsed = parseSnmpAgentOptions({"velmaren-snmp-agent", "--config", file, "--device", "c=127.0.0.4:40001",
                                               "--interval", "0.5", "--agentx-socket", "/tmp/x/agentx"});
    ASSERT_EQ(exitStatusOf(parsed), -1);
    const SnmpAgentOptions& o = std::get<SnmpAgentOptions>(parsed);
    // Devices from the file come before the --device one, giving rack1, rack2 and c in that order.
    ASSERT_EQ(o.devices.size(), 3u);
    EXPECT_EQ(o.devices[0].name, "rack1");
    EXPECT_EQ(o.devices[2].address, "127.0.0.4");
    EXPECT_EQ(o.intervalSeconds, 0.5);
    EXPECT_EQ(o.agentxSocket, "/tmp/x/agentx");
    // With no alarm options, missedPolls takes the value 2.
    EXPECT_EQ(o.alarms.config.policy.missedPolls, 2);
    // Usage errors: no devices, a missing file, a --device reusing the file's name rack1, an
    // interval of 0.1 where 0.5 is accepted, an empty socket path, and the syslog value "nowhere".
    for (const QStringList& wrong : {QStringList{}, QStringList{"--config", file + ".missing"},
                                     QStringList{"--config", file, "--device", "rack1=127.0.0.9:1"},
                                     QStringList{"--device", "a=127.0.0.2:1", "--interval", "0.1"},
                                     QStringList{"--device", "a=127.0.0.2:1", "--agentx-socket", ""},
                                     QStringList{"--device", "a=127.0.0.2:1", "--syslog", "nowhere"}})
        EXPECT_EQ(exitStatusOf(parseSnmpAgentOptions(QStringList{"velmaren-snmp-agent"} + wrong)), 2)
            << wrong.join(' ').toStdString();
    QFile::remove(file);
}

TEST(ProgramOptions, WindowAndDriverTakeTheLogFileBeforeTheSettingsFolder) {
    const auto window = parseWindowOptions({"velmaren", "--settings-folder", "/tmp/s", "--log", "events.jsonl"});
    ASSERT_EQ(exitStatusOf(window), -1);
    EXPECT_EQ(std::get<WindowOptions>(window).settingsFolder, "/tmp/s");
    // A relative --log path is made absolute against the current folder.
    EXPECT_EQ(std::get<WindowOptions>(window).logFile, QDir::current().filePath("events.jsonl").toStdString());
    EXPECT_TRUE(std::get<WindowOptions>(window).show);

    // The driver fills the same WindowOptions but with show false; --allow-any-address sets
    // anyAddress.
    const auto drive = parseDriveOptions({"velmaren-drive", "--allow-any-address"}, "");
    ASSERT_EQ(exitStatusOf(drive), -1);
    EXPECT_FALSE(std::get<WindowOptions>(drive).show);
    EXPECT_TRUE(std::get<WindowOptions>(drive).anyAddress);
    // --show is not an option of the window program, so it is a usage error.
    EXPECT_EQ(exitStatusOf(parseWindowOptions({"velmaren", "--show"})), 2);
}

}  // namespace
}  // namespace vm::programs
