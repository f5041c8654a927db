// velmaren-cli keeps only the device's answer: from its address and command port, while the request is
// outstanding, of the size the request takes; and programming and output are read back before they count.
#include "CliFixture.h"
#include "link/Frames.h"

namespace vm::test {
namespace {

Bytes ktNet(std::size_t size, std::string_view magic = "KT-Net") {
    Bytes b(magic.begin(), magic.end());
    b.resize(size, 0);
    return b;
}

// The discards the program tells of on standard error when asked to.
class DebugLines {
public:
    DebugLines() { qputenv("QT_LOGGING_RULES", "velmaren.link.debug=true"); }
    ~DebugLines() { qunsetenv("QT_LOGGING_RULES"); }
};

TEST_F(CliProgram, RepliesTheDeviceDidNotSendAsItsAnswerAreNeverShown) {
    struct Case {
        QStringList simFault;
        QStringList command;
        int status;
        const char* says;     // on standard error
    };
    const Case cases[] = {
        // Another port of the device's address: not the device, which answers from its command port.
        {{"--fault", "other-port", "--fault-on", "read-data"}, {"read"}, 3, "discarded (source)"},
        // A reply after the 300 ms are over belongs to no request: every read of the watch has no answer.
        {{"--fault", "late", "--late-ms", "400", "--fault-on", "read-data"},
         {"watch", "--interval", "0.5", "--count", "3"}, 3, "discarded (late)"},
        // An identification reply too short for its fields.
        {{"--fault", "wrong-length", "--fault-on", "query"}, {"identify"}, 4, "reply of wrong size from 127.0.0.2"},
        // The repeated acknowledgement of Enable On is discarded, and the boards show the programme was taken.
        {{"--fault", "duplicate", "--fault-on", "enable-on"}, {"--settings", "s.ini", "program"}, 0, "discarded (late)"},
        // Acknowledged, but not applied: the read-back tells.
        {{"--fault", "no-apply"}, {"--settings", "s.ini", "program", "--verify-wait", "1"}, 7,
         "program: channel 2: IF 1112 MHz sent, "},
        {{"--fault", "no-apply"}, {"--settings", "s.ini", "program", "--no-verify"}, 0, ""},
    };
    folder.write("s.ini", savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {}, port));
    DebugLines debug;
    for (const Case& c : cases) {
        startSim(c.simFault);
        const ProgramRun r = runProgram(builtProgram("velmaren-cli"),
                                        QStringList{"--device", "127.0.0.2", "--port", QString::number(port)} + c.command,
                                        folder.path().c_str());
        const std::string what = (c.simFault + c.command).join(' ').toStdString();
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << what << "\n" << r.err.toStdString();
        if (c.status == 3) {
            EXPECT_TRUE(r.out.isEmpty()) << what << "\n" << r.out.toStdString();
        }
        sim.reset();
    }
}

// Replies no simulator sends: each is the wrong size, never silence and never a success with zeros.
TEST_F(CliProgram, RepliesOfTheWrongFormOrSizeAreWrongSize) {
    struct Case {
        const char* command;
        Bytes reply;
        const char* says;
    };
    const Case cases[] = {
        {"identify", ktNet(8, "DDToIP"), "(8 bytes)"},
        {"identify", ktNet(10), "(10 bytes)"},
        {"read", ktNet(9000), "(9000 bytes)"},
        {"output", ktNet(24), "(24 bytes)"},
    };
    for (const Case& c : cases) {
        CapturingDevice device(port, {sim::SlotFamily::Qpsk, sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::S2},
                               [&c](const Bytes&) { return std::optional<Bytes>(c.reply); });
        QStringList args{"--device", "127.0.0.2", "--port", QString::number(port), c.command};
        if (std::string(c.command) == "output") args << "2";
        const ProgramRun r = runServing(builtProgram("velmaren-cli"), args, folder.path().c_str());
        EXPECT_EQ(r.status, 4) << c.command << " " << c.reply.size() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// The output selector the device's last reply shows must be the one asked for.
TEST_F(CliProgram, AnOutputTheDeviceDoesNotReportIsNotDone) {
    CapturingDevice device(port, {sim::SlotFamily::Qpsk, sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::S2},
                           [](const Bytes& request) {
                               Bytes reply = ktNet(25);
                               reply[frames::identity::kOutputSelector] = 1;  // stays on output 1, whatever is asked
                               (void)request;
                               return std::optional<Bytes>(reply);
                           });
    const QStringList device_ = {"--device", "127.0.0.2", "--port", QString::number(port)};
    const ProgramRun stays = runServing(builtProgram("velmaren-cli"), device_ + QStringList{"output", "3"}, folder.path().c_str());
    EXPECT_EQ(stays.status, 7);
    EXPECT_TRUE(stays.err.contains("output: the device reports output 1 after output 3 was set")) << stays.err.toStdString();
    EXPECT_EQ(runServing(builtProgram("velmaren-cli"), device_ + QStringList{"output", "1"}, folder.path().c_str()).status, 0);
}

TEST_F(CliProgram, AProgrammedChannelThatDoesNotLockIsNamed) {
    startSim();
    // Channel 3's set is out of the IF band: the board takes it but cannot lock.
    folder.write("s.ini", savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {{3, 1, "Off band", 2, 10800, 10700, 27500, 0}}, port));
    const ProgramRun r = runProgram(builtProgram("velmaren-cli"), {"--settings", "s.ini", "program", "--verify-wait", "1"},
                                    folder.path().c_str());
    EXPECT_EQ(r.status, 7);
    EXPECT_TRUE(r.err.contains("program: channel 3: not locked")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("channel 1:")) << r.err.toStdString();
}

}  // namespace
}  // namespace vm::test
