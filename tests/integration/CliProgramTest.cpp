// velmaren-cli against velmaren-sim on 127.0.0.2: every command in the three formats, every exit status.
#include "CliFixture.h"
#include "status/LinkMargin.h"

namespace vm::test {
namespace {

// Boards 0 and 2 of configured are the references: a QPSK board and an S2 board, each read once in
// JSON, once in CSV and once as a table.
TEST_F(CliProgram, ReadInEveryFormatGivesTheSimulatorsReadings) {
    startSim();
    const auto& q = configured.boards[0];
    const auto& s2 = configured.boards[2];

    const ProgramRun json = cli({"read", "--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const auto objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]["family"].toString(), "qpsk");
    // The QPSK board has no dBm level (null here, an empty cell in CSV), only a raw level that is
    // the configured one plus 128.
    EXPECT_TRUE(objects[0]["input_level_dbm"].isNull());
    EXPECT_EQ(objects[0]["input_level_raw"].toDouble(), q.qpskLevel + 128);
    // The QPSK C/N is held only within 0.15 of the SNR tenths, while the S2 board's C/N below must
    // match its tenths exactly.
    EXPECT_NEAR(objects[0]["cn_db"].toDouble(), q.qpskSnrTenths / 10.0, 0.15);
    EXPECT_DOUBLE_EQ(objects[0]["ber"].toDouble(), q.inputBerCount / 2097152.0);
    EXPECT_EQ(objects[0]["locked"].toBool(), true);
    EXPECT_EQ(objects[2]["family"].toString(), "s2");
    ASSERT_TRUE(objects[2]["input_level_dbm"].isDouble());
    EXPECT_EQ(objects[2]["input_level_dbm"].toDouble(), s2.levelDbm);
    EXPECT_DOUBLE_EQ(objects[2]["cn_db"].toDouble(), s2.cnTenths / 10.0);
    EXPECT_DOUBLE_EQ(objects[2]["ber"].toDouble(), s2.berE7 / 1e7);
    EXPECT_EQ(objects[2]["symbol_rate_ksps"].toDouble(), s2.symbolRateKs);
    // Channels are numbered from 1, so the fourth object is channel 4.
    EXPECT_EQ(objects[3]["channel"].toDouble(), 4);
    EXPECT_TRUE(QDateTime::fromString(objects[0]["time"].toString(), Qt::ISODateWithMs).isValid());

    const ProgramRun csv = cli({"read", "--csv"});
    ASSERT_EQ(csv.status, 0);
    const auto rows = csvRows(csv.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(number(rows[2].at("input_level_dbm")), s2.levelDbm);
    EXPECT_DOUBLE_EQ(number(rows[2].at("cn_db")), s2.cnTenths / 10.0);
    EXPECT_DOUBLE_EQ(number(rows[2].at("ber")), s2.berE7 / 1e7);
    // An empty CSV cell is the counterpart of JSON's null.
    EXPECT_EQ(rows[0].at("input_level_dbm"), "");
    EXPECT_EQ(number(rows[1].at("input_level_raw")), configured.boards[1].qpskLevel + 128);

    const ProgramRun table = cli({"read"});
    ASSERT_EQ(table.status, 0);
    // The table is one heading line and one line per board, so lines[3] is board index 2, the S2
    // board.
    const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // Columns are found by heading name and split on runs of spaces, which works only while every
    // cell is a single token.
    const QStringList heading = lines[0].split(' ', Qt::SkipEmptyParts);
    const QStringList third = lines[3].split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(number(third[heading.indexOf("INPUT_LEVEL_DBM")]), s2.levelDbm);
    EXPECT_DOUBLE_EQ(number(third[heading.indexOf("CN_DB")]), s2.cnTenths / 10.0);
    // The table shows BER in three significant digits; JSON and CSV keep every digit.
    EXPECT_EQ(third[heading.indexOf("BER")], "1.53e-05");
    // lines[1] is the first board, a QPSK one.
    EXPECT_EQ(lines[1].split(' ', Qt::SkipEmptyParts)[heading.indexOf("BER")], "1.43e-06");
}

// What the program prints as margin and required C/N is status::linkMargin of the simulator's own blocks, in JSON
// and CSV alike; a board without lock has none: null in JSON, empty in CSV.
TEST_F(CliProgram, ReadShowsTheLinkMarginOfEveryLockedBoard) {
    // Channel 2 is the one left without lock: the loop below fills want only for channels 1, 3 and
    // 4, and expects null and empty cells for channel 2.
    startSim({"--lose-lock", "2:1:1000000"});
    // The expected figures come from the simulator's own status reply, decoded block by block and
    // passed to status::linkMargin, so the program is held to that function and not to fixed
    // numbers.
    const Bytes reply = configured.statusReply();
    std::array<std::optional<status::LinkMargin>, 4> want;
    for (int ch : {1, 3, 4}) {
        // Each channel's block is cut from the reply at frames::blockOffset(ch),
        // frames::kBlockBytes long.
        const auto block = std::span<const std::uint8_t>(reply).subspan(frames::blockOffset(ch), frames::kBlockBytes);
        // The board's family picks the decoder.
        want[static_cast<std::size_t>(ch - 1)] = configured.boards[static_cast<std::size_t>(ch - 1)].family == Family::Qpsk
                                                     ? status::linkMargin(status::decodeQpskBlock(block))
                                                     : status::linkMargin(status::decodeS2Block(block));
        // An empty result here would let the loop below treat the channel as unlocked and skip the
        // real comparison.
        ASSERT_TRUE(want[static_cast<std::size_t>(ch - 1)]) << "the simulator's board " << ch << " has a known code";
    }
    const auto objects = jsonLines(cli({"read", "--json"}).out);
    const auto rows = csvRows(cli({"read", "--csv"}).out);
    ASSERT_EQ(objects.size(), 4u);
    ASSERT_EQ(rows.size(), 4u);
    // Index i is channel i + 1, which is the number streamed into failure messages.
    for (std::size_t i = 0; i < 4; ++i) {
        if (!want[i]) {
            EXPECT_TRUE(objects[i]["margin_db"].isNull() && objects[i]["required_cn_db"].isNull()) << i + 1;
            // The concatenation is empty only when both cells are empty.
            EXPECT_EQ(rows[i].at("margin_db") + rows[i].at("required_cn_db"), "") << i + 1;
            continue;
        }
        EXPECT_DOUBLE_EQ(objects[i]["margin_db"].toDouble(), want[i]->marginDb) << i + 1;
        EXPECT_DOUBLE_EQ(objects[i]["required_cn_db"].toDouble(), want[i]->requiredCnDb) << i + 1;
        EXPECT_DOUBLE_EQ(number(rows[i].at("margin_db")), want[i]->marginDb) << i + 1;
        EXPECT_DOUBLE_EQ(number(rows[i].at("required_cn_db")), want[i]->requiredCnDb) << i + 1;
    }
    const QStringList table = cli({"read"}).out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 5);
    const qsizetype column = table[0].split(' ', Qt::SkipEmptyParts).indexOf("MARGIN_DB");
    ASSERT_GE(column, 0);
    // table[2] is channel 2, which has no margin, shown as a dash; table[3] is channel 3, whose
    // figure is want[2].
    EXPECT_EQ(table[2].split(' ', Qt::SkipEmptyParts)[column], "-");
    EXPECT_DOUBLE_EQ(number(table[3].split(' ', Qt::SkipEmptyParts)[column]), want[2]->marginDb);
}

// A fading carrier, on a QPSK board (its SNR reading) and an S2 board (its C/N): the margin falls read after read,
// always the C/N less the figure the code needs.
TEST_F(CliProgram, WatchShowsTheMarginFallingUnderACnRamp) {
    // One ramp each for channels 1 and 3, the only channels the loop below keeps. Channel 3's ramp
    // starts from a C/N of 12, as the last check takes.
    startSim({"--cn-ramp", "1:1:10:2:8", "--cn-ramp", "1:3:12:2:10"});
    // Six reads, half a second apart, one JSON line per board per read.
    const ProgramRun r = cli({"watch", "--interval", "0.5", "--count", "6", "--json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<int, std::vector<double>> margins;
    for (const QJsonObject& o : jsonLines(r.out)) {
        const int channel = o["channel"].toInt();
        if (channel == 2 || channel == 4) continue;
        ASSERT_TRUE(o["margin_db"].isDouble()) << channel;
        const double required = o["required_cn_db"].toDouble();
        // The 0.006 tolerance lets the printed margin differ from C/N minus required C/N by
        // rounding only.
        EXPECT_NEAR(o["margin_db"].toDouble(), o["cn_db"].toDouble() - required, 0.006) << channel;
        margins[channel].push_back(o["margin_db"].toDouble());
    }
    for (const auto& [channel, m] : margins) {
        ASSERT_EQ(m.size(), 6u) << channel;
        // The margin must fall on every read, not just from first to last.
        for (std::size_t i = 1; i < m.size(); ++i) EXPECT_LT(m[i], m[i - 1]) << channel << " read " << i + 1;
        // Over the six reads the total fall must be at least 1.5 dB.
        EXPECT_LE(m.back(), m.front() - 1.5) << channel;
    }
    // The ramps start with the first status read.
    EXPECT_DOUBLE_EQ(margins[3].front(), 12.0 - *status::requiredS2CnDb(configured.boards[2].modcod, false));
}

TEST_F(CliProgram, IdentifyOutputAndTheGeneralControls) {
    startSim();
    const ProgramRun json = cli({"identify", "--json"});
    ASSERT_EQ(json.status, 0);
    const QJsonObject id = jsonLines(json.out).at(0);
    EXPECT_EQ(id["type_code"].toDouble(), configured.identity.typeCode);
    EXPECT_EQ(id["serial"].toDouble(), configured.identity.serial);
    // The starting output is 1; the output command below changes it to 3.
    EXPECT_EQ(id["controller_version"].toString(), "2.7");
    EXPECT_EQ(id["output"].toDouble(), 1);

    const auto rows = csvRows(cli({"output", "3", "--csv"}).out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(number(rows[0].at("output")), 3);
    const ProgramRun table = cli({"identify"});
    ASSERT_EQ(table.status, 0);
    // The table's second line shows output 3, set by the earlier run, so the simulator keeps its
    // state between CLI runs. The \s+ lets column widths vary.
    EXPECT_TRUE(table.out.split('\n')[1].contains(QRegularExpression("KT-3460\\s+3460\\s+1234\\s+2\\.7\\s+false\\s+3")))
        << table.out.toStdString();

    // Both commands answer with the identification fields, checked through type_code.
    for (const char* command : {"store-output", "ts-off"}) {
        const ProgramRun r = cli({command, "--json"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(jsonLines(r.out).at(0)["type_code"].toDouble(), 3460) << command;
    }
    const ProgramRun reset = cli({"reset", "--json"});
    EXPECT_EQ(reset.status, 0);
    // reset prints a result of "sent" instead of identification fields.
    EXPECT_EQ(jsonLines(reset.out).at(0)["result"].toString(), "sent");
}

TEST_F(CliProgram, WatchGivesALinePerDemodulatorPerRead) {
    startSim();
    const ProgramRun r = cli({"watch", "--interval", "0.5", "--count", "3", "--json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto objects = jsonLines(r.out);
    // Three reads of four demodulators make twelve lines.
    ASSERT_EQ(objects.size(), 12u);
    std::set<QString> times;
    // All four lines of one read share a time stamp, so three reads give three distinct times.
    for (const QJsonObject& o : objects) times.insert(o["time"].toString());
    EXPECT_EQ(times.size(), 3u);
    const ProgramRun csv = cli({"watch", "--interval", "0.5", "--count", "2", "--csv"});
    // Two reads of four boards give eight rows; a header repeated per read would be parsed as a
    // ninth row.
    EXPECT_EQ(csvRows(csv.out).size(), 8u);  // one header for all reads
}

TEST_F(CliProgram, ProgramLoadsTheStoredSetFromTheSettingsFile) {
    startSim();
    // Written under Settings in the working folder, the place the program takes its settings from
    // when none are named; the single set is for channel 1 memory 3, the ones chosen below.
    folder.write("Settings/TQ3460a.ini",
                 savedSettings({1, 1, 2, 2}, {0, 0, 0, 0}, {{1, 3, "From the file", 2, 10800, 11700, 12000, 2}}, port));
    // Address and port from the settings file in the working folder, as the window takes them.
    const ProgramRun r = runProgram(builtProgram("velmaren-cli"), {"program", "--channel", "1", "--memory", "3"},
                                    folder.path().c_str());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Success alone is not enough: no warning may be printed either.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const auto objects = jsonLines(cli({"read", "--json"}).out);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]["symbol_rate_ksps"].toDouble(), 12000);
    EXPECT_EQ(objects[0]["name"].toString(), "From the file");
    EXPECT_TRUE(objects[0]["locked"].toBool());  // the IF was computed: 11700 - 10600 MHz
    EXPECT_EQ(objects[1]["symbol_rate_ksps"].toDouble(), configured.boards[1].symbolRateKs);  // read-only panel
}

// The records the real program sends are the window's for the same file and panels, byte for byte but for the
// time stamps.
TEST_F(CliProgram, ProgramSendsTheWindowsRecords) {
    // Channel 2 has two sets (memories 0 and 6), and the choice {2, 6, true} picks the second.
    const std::string ini = savedSettings({1, 2, 2, 1}, {4, 0, 9, 2},
                                          {{1, 4, "Below the LNB", 4, 10800, 9750, 5000, 1},
                                           {2, 0, "Preset 9750", 0, 10800, 10950, 30000, 5},
                                           {3, 9, "Out of range \xE9", 3, 10800, 13000, 70000, 0},
                                           {4, 2, "Preset 10000", 1, 10800, 11500, 2000, 4},
                                           {2, 6, "Chosen", 2, 10800, 12345, 22000, 3}},
                                          port);
    folder.write("s.ini", ini);
    // The slot families match the file's {1, 2, 2, 1}, so no family refusal stops the programming.
    CapturingDevice device(port, {sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::S2, sim::SlotFamily::Qpsk});
    // The fields are channel, memory and store. {} gives no --channel, no --memory and no --store;
    // {0, 7, false} gives only --memory 7.
    const PanelChoice choices[] = {{}, {2, 6, true}, {0, 7, false}};
    for (const PanelChoice& c : choices) {
        QStringList args{"--settings", "s.ini", "program", "--no-verify"};  // some sets are out of the IF band
        if (c.channel) args << "--channel" << QString::number(c.channel);
        if (c.memory) args << "--memory" << QString::number(*c.memory);
        if (c.store) args << "--store";
        // Cleared each round, so exactly one Load Data request must come from each run.
        device.loads.clear();
        const ProgramRun r = runServing(builtProgram("velmaren-cli"), args, folder.path().c_str());
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        ASSERT_EQ(device.loads.size(), 1u);
        // The 1000 bytes after offset 42 of the request hold four records of 250 bytes each, one
        // per channel.
        Bytes sent(device.loads[0].begin() + 42, device.loads[0].begin() + 1042);
        Bytes window = windowRecords(ini, c);
        for (Bytes* b : {&sent, &window})
            for (std::size_t ch = 0; ch < 4; ++ch) {  // the time stamps aside
                // The date's offset in a record depends on its second byte. For channel 3 (ch =
                // 2), if byte 501 is 0x15 the eight bytes 621 to 628 are zeroed, otherwise bytes
                // 517 to 524.
                const std::size_t date = ch * 250 + ((*b)[ch * 250 + 1] == 0x15 ? 121 : 17);
                std::fill(b->begin() + static_cast<std::ptrdiff_t>(date), b->begin() + static_cast<std::ptrdiff_t>(date + 8), 0);
            }
        // A mismatch at i = 623 is reported as channel 3 byte 123.
        for (std::size_t i = 0; i < 1000; ++i)
            EXPECT_EQ(sent[i], window[i]) << "channel " << i / 250 + 1 << " byte " << i % 250 << ", --channel "
                                          << c.channel;
    }
}

TEST_F(CliProgram, ABoardOfAnotherFamilyStopsProgrammingUnlessForced) {
    // The file below gives channel 1 a QPSK board, but the simulator's slot 1 is S2, so only
    // channel 1 disagrees. --verbose makes the simulator print each request.
    startSim({"--slots", "s2,qpsk,s2,s2", "--verbose"});
    // Drains the simulator's output, waiting up to 300 ms per line, until it gets an empty line.
    // It keeps the third space-separated field of each line that starts with "<-", so each call
    // lists the requests since the previous one.
    const auto requests = [this] {
        QStringList seen;
        for (QString line = sim->firstLine(300); !line.isEmpty(); line = sim->firstLine(300))
            if (line.startsWith("<-")) seen << line.section(' ', 2, 2);
        return seen;
    };
    folder.write("s.ini", savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {}, port));
    const auto program = [this](QStringList extra) {
        return runProgram(builtProgram("velmaren-cli"), QStringList{"--settings", "s.ini", "program"} + extra,
                          folder.path().c_str());
    };
    const ProgramRun refused = program({});
    // Status 6 is the family refusal. Only channel 1 may be named, since channel 2's families
    // agree.
    EXPECT_EQ(refused.status, 6);
    EXPECT_TRUE(refused.err.contains("channel 1 holds a DVB-S/S2 board, the settings file gives it a QPSK (DVB-S) one"))
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("channel 2"));
    EXPECT_EQ(requests(), QStringList({"read-data"}));  // read, and nothing programmed
    // Only one channel, of the right family: programmed and read back.
    EXPECT_EQ(program({"--channel", "2"}).status, 0);
    // Only channel 2, whose families agree, is programmed: enabled, loaded, disabled and read
    // back.
    EXPECT_EQ(requests(), QStringList({"read-data", "enable-on", "load-data", "enable-off", "read-data"}));
    // Forced: sent, but a board does not take a record of the other family, and the read-back says so.
    const ProgramRun forced = program({"--force", "--verify-wait", "0.2"});
    EXPECT_EQ(forced.status, 7) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains("(programmed anyway: --force)")) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains("program: channel 1: ")) << forced.err.toStdString();
}

// What the program used to replace by a default is an error before anything is sent; run without a network, so
// that nothing could leave even if it tried.
TEST_F(CliProgram, NothingIsGuessedAboutTheDeviceOrTheFile) {
    if (!isolatedRunsWork()) GTEST_SKIP() << "unshare -n is not available";
    const std::string good = savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {}, port);
    folder.write("good.ini", good);
    // The explicit length of 8 keeps the embedded zero bytes; without it the string would end at
    // the first zero.
    folder.write("binary.ini", std::string("\x7F" "ELF\0\0\x02\x01", 8));
    // The port value becomes text that is no number; the address and section checks below are
    // built the same way.
    folder.write("port.ini", replaced(good, "portCom=" + std::to_string(port), "portCom=abc"));
    folder.write("ip.ini", replaced(good, "User Defined IP=127.0.0.2", "User Defined IP=300.1.2.3"));
    // The file is cut just before its first demodulator section, so program finds no sets.
    folder.write("nosets.ini", good.substr(0, good.find("[Demodulator-1]")));
    // A folder named like a settings file, so opening it fails.
    std::filesystem::create_directories(folder.file("adir.ini"));
    struct Case {
        QStringList args;
        const char* says;
    };
    // Every case is a usage or input error: status 2, and three lines on standard error, of which
    // the first carries the message.
    const Case cases[] = {
        {{"read"}, "no device given: use --device ADDR or --settings FILE"},
        {{"--settings", "missing.ini", "read"}, "missing.ini: cannot read: No such file or directory"},
        {{"--settings", "adir.ini", "identify"}, "adir.ini: cannot read"},
        {{"--settings", "binary.ini", "read"}, "binary.ini: not a settings file"},
        {{"--settings", "port.ini", "read"}, "[Project] portCom: 'abc' is no number"},
        {{"--settings", "ip.ini", "read"}, "[IP Address] User Defined IP: '300.1.2.3' is no IPv4 address"},
        {{"--settings", "nosets.ini", "program"}, "[Demodulator-1]: missing"},
        {{"--device", "127.0.0.2", "program"}, "program needs a settings file"},
        {{"--device", "127.0.0.2", "watch", "--count", "0"}, "--count takes a number of reads, 1 or more"},
        {{"--device", "127.0.0.2", "read", "--force"}, "--force is for program only"},
        {{"--device", "300.1.2.3", "read"}, "'300.1.2.3' is no IPv4 address"},
    };
    for (const Case& c : cases) {
        // Run without a network, so a case that reached the device anyway could not get an answer.
        const ProgramRun r = runIsolated(builtProgram("velmaren-cli"), c.args, folder.path().c_str());
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        ASSERT_EQ(r.errLines().size(), 3) << r.err.toStdString();
        EXPECT_TRUE(r.errLines()[0].contains(c.says)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // A dry run needs no device: the records it would send, read back.
    const ProgramRun dry = runIsolated(builtProgram("velmaren-cli"), {"--settings", "good.ini", "program", "--dry-run", "--json"},
                                       folder.path().c_str());
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    const auto records = jsonLines(dry.out);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["if_mhz"].toDouble(), 11711 - 10600);
    EXPECT_EQ(records[2]["family"].toString(), "s2");
    EXPECT_EQ(records[3]["mode"].toString(), "program");
}

TEST_F(CliProgram, EachFailureHasItsStatusAndOneLine) {
    struct Case {
        QStringList args;
        int status;
        const char* says;
    };
    // No simulator yet: nobody answers.
    for (const Case& c : {Case{{"read"}, 3, "no answer from 127.0.0.2"}, Case{{"identify", "--json"}, 3, "no answer"},
                          Case{{"bogus"}, 2, "unknown command"}, Case{{"output", "5"}, 2, "output takes"},
                          Case{{"read", "--json", "--csv"}, 2, "exclude"}, Case{{}, 2, "no command"},
                          Case{{"watch", "--interval", "0"}, 2, "--interval"}, Case{{"read", "--nonsense"}, 2, "nonsense"}}) {
        const ProgramRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        // A failure of the device is one line; a usage error adds the usage line and where to find help.
        ASSERT_EQ(r.errLines().size(), c.status == 2 ? 3 : 1) << r.err.toStdString();
        EXPECT_TRUE(r.errLines()[0].contains(c.says)) << r.err.toStdString();
        // A failure prints nothing on standard output.
        EXPECT_TRUE(r.out.isEmpty());
    }
    // A host name is not accepted as an address, which is a usage error and not a failure to get
    // an answer.
    EXPECT_EQ(runProgram(builtProgram("velmaren-cli"), {"--device", "no.such.host", "read"}).status, 2);

    // The fault applies only to read-data requests, so identify still succeeds afterwards.
    startSim({"--fault", "wrong-length", "--fault-on", "read-data"});
    const ProgramRun wrong = cli({"read"});
    EXPECT_EQ(wrong.status, 4);
    EXPECT_EQ(wrong.errLines().size(), 1);
    EXPECT_TRUE(wrong.err.contains("wrong size")) << wrong.err.toStdString();
    EXPECT_EQ(cli({"identify"}).status, 0);

    // The port held by a socket that does not share it: nothing can be sent from there.
    QUdpSocket holder;
    const std::uint16_t held = freeUdpPort();
    // Bound to the held port without sharing; the CLI run on that port must then fail with status
    // 5 and one line.
    ASSERT_TRUE(holder.bind(QHostAddress("127.0.0.1"), held, QAbstractSocket::DontShareAddress));
    const ProgramRun blocked =
        runProgram(builtProgram("velmaren-cli"), {"--device", "127.0.0.2", "--port", QString::number(held), "read"});
    EXPECT_EQ(blocked.status, 5);
    EXPECT_EQ(blocked.errLines().size(), 1) << blocked.err.toStdString();
}

TEST_F(CliProgram, HelpAndVersion) {
    const ProgramRun help = runProgram(builtProgram("velmaren-cli"), {"--help"});
    EXPECT_EQ(help.status, 0);
    // The help text must mention each listed option and command, and the exit status section.
    for (const char* word : {"--device", "--json", "--csv", "watch", "store-output", "ts-off", "program", "Exit status"})
        EXPECT_TRUE(help.out.contains(word)) << word;
    const ProgramRun version = runProgram(builtProgram("velmaren-cli"), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("velmaren-cli 1.04")) << version.out.toStdString();
}

}  // namespace
}  // namespace vm::test
