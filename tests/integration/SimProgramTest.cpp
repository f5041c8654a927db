// The velmaren-sim program from the outside: its command line and one exchange over loopback.
#include "QtLoop.h"
#include "link/Requests.h"

#include <QNetworkDatagram>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace vm::test {
namespace {

// Runs the built velmaren-sim as a child process and checks it from outside. It checks the help
// text and option errors through exit codes and stderr, then one UDP query over loopback, with its
// reply and the log line it prints. SetUp skips each test of the fixture when the binary is
// missing, and run() reads both output streams only once the process has ended.
QString simProgram() { return QString(VELMAREN_BINARY_DIR) + "/velmaren-sim"; }

class SimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApplication();
        // Skipping in SetUp keeps the test body from running, so a missing program is reported as
        // skipped rather than failed.
        if (!std::filesystem::exists(simProgram().toStdString())) GTEST_SKIP() << "velmaren-sim is not built";
    }
    // Runs the program to its end; returns the exit code.
    int run(const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(simProgram(), args);
        EXPECT_TRUE(p.waitForFinished(10000));
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }
};

TEST_F(SimProgram, HelpAndBadOptions) {
    QString out, err;
    EXPECT_EQ(run({"--help"}, &out), 0);
    for (const char* option : {"--bind", "--port", "--slots", "--type", "--fault", "--verbose"})
        EXPECT_TRUE(out.contains(option)) << option;
    // The program is expected to exit with 2 both for a bad option value and for an unknown
    // option.
    EXPECT_EQ(run({"--fault", "sometimes"}, nullptr, &err), 2);
    EXPECT_TRUE(err.contains("invalid value for --fault: sometimes")) << err.toStdString();
    EXPECT_EQ(run({"--nonsense"}, nullptr, &err), 2);
}

TEST_F(SimProgram, AnswersAQueryBackToTheRequesterAndLogsIt) {
    const std::uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    QProcess sim;
    sim.start(simProgram(), {"--bind", "127.0.0.2", "--port", QString::number(port), "--type", "3520", "--verbose"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The first stdout line is the listening banner, so the query below is sent only after the
    // program reports it is listening.
    ASSERT_TRUE(waitUntil([&] { return sim.canReadLine(); }, 5000));
    EXPECT_TRUE(QString::fromUtf8(sim.readLine()).startsWith("velmaren-sim: listening on 127.0.0.2:"));

    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress("127.0.0.1"), port, QAbstractSocket::ShareAddress));
    const Bytes query = requests::query();
    program.writeDatagram(reinterpret_cast<const char*>(query.data()), static_cast<qint64>(query.size()),
                          QHostAddress("127.0.0.2"), port);
    ASSERT_TRUE(waitUntil([&] { return program.hasPendingDatagrams(); }, 3000));
    const QNetworkDatagram reply = program.receiveDatagram();
    EXPECT_EQ(reply.senderAddress(), QHostAddress("127.0.0.2"));
    EXPECT_EQ(reply.senderPort(), port);
    ASSERT_EQ(reply.data().size(), 25);
    // Bytes 16 and 17 hold the type code high byte first: 3520 from --type is 0x0DC0, so byte 16
    // is 0x0D and byte 17 is 0xC0.
    EXPECT_EQ(((static_cast<unsigned char>(reply.data()[16]) << 8) | static_cast<unsigned char>(reply.data()[17])),
              3520);

    ASSERT_TRUE(waitUntil([&] { return sim.canReadLine(); }, 3000));
    // The line after the banner logs the requester's address and port, the request kind and its
    // 18-byte size.
    const std::string prefix = "<- 127.0.0.1:" + std::to_string(port) + " query (18 bytes)";
    EXPECT_EQ(QString::fromUtf8(sim.readLine()).trimmed().toStdString(), prefix);
    // Stopping and waiting keeps the child process from outliving the test.
    sim.terminate();
    sim.waitForFinished(3000);
}

}  // namespace
}  // namespace vm::test
