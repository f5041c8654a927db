// velmaren-cli against velmaren-sim or a device of the test's own on 127.0.0.2: the fixture of the CLI's tests.
#pragma once

#include "HeadlessPrograms.h"
#include "sim/SimDevice.h"
#include "support/TestApp.h"
#include "support/WindowRecords.h"

#include <QJsonDocument>
#include <QNetworkDatagram>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace vm::test {


// Only the first occurrence of what is replaced, and text comes back unchanged when what is
// absent. The tests make faulty settings files from a good one this way, so a pattern that no
// longer matches leaves that file valid.
inline std::string replaced(std::string text, const std::string& what, const std::string& by) {
    const std::size_t at = text.find(what);
    return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

// A device on 127.0.0.2 that answers as the simulator's logic does, or as `answer` has it (nothing for no reply),
// and keeps every Load Data request it gets.
class CapturingDevice {
public:
    using Answer = std::function<std::optional<Bytes>(const Bytes& request)>;
    // Every request goes through device_.handle even when answer_ is set. Load Data requests are
    // therefore recorded, and the simulated state moves, whichever reply is sent.
    CapturingDevice(std::uint16_t port, std::array<sim::SlotFamily, 4> families, Answer answer = {})
        : device_(families), answer_(std::move(answer)) {
        // A failed bind is recorded as a failure, but the constructor still finishes and the test
        // goes on.
        EXPECT_TRUE(socket_.bind(QHostAddress("127.0.0.2"), port, QAbstractSocket::ShareAddress));
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            // One readyRead can stand for several datagrams, so the loop drains the queue.
            while (socket_.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket_.receiveDatagram();
                const QByteArray data = d.data();
                const Bytes request(data.begin(), data.end());
                const sim::SimDevice::Answer a = device_.handle(request);
                if (a.kind == sim::RequestKind::LoadData) loads.push_back(request);
                // With answer_ set, its reply replaces the simulator's; nullopt becomes an empty
                // reply, and an empty reply is never sent, so the CLI hears nothing. Any reply
                // goes back to the sender's own address and port.
                const Bytes reply = answer_ ? answer_(request).value_or(Bytes{}) : a.reply;
                if (!reply.empty())
                    socket_.writeDatagram(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()),
                                          d.senderAddress(), static_cast<quint16>(d.senderPort()));
            }
        });
    }
    // Whole Load Data requests in arrival order; public so a test can read them and clear them
    // between runs.
    std::vector<Bytes> loads;

private:
    sim::SimDevice device_;
    Answer answer_;
    // Declared last, so it is destroyed first, which ends the readyRead handler before device_ and
    // answer_ go.
    QUdpSocket socket_;
};

class CliProgram : public ::testing::Test {
protected:
    // A missing binary skips the test rather than failing it. A port of 0 from freeUdpPort means
    // no free port was found.
    void SetUp() override {
        ensureQtApplication();
        if (!built("velmaren-cli") || !built("velmaren-sim")) GTEST_SKIP() << "the programs are not built";
        port = freeUdpPort();
        ASSERT_NE(port, 0);
    }
    // The extra options follow the bind options. The simulator's first output line must announce
    // it is listening on 127.0.0.2.
    void startSim(QStringList extra = {}) {
        sim = std::make_unique<Started>(builtProgram("velmaren-sim"),
                                        QStringList{"--bind", "127.0.0.2", "--port", QString::number(port)} + extra);
        ASSERT_TRUE(sim->firstLine().startsWith("velmaren-sim: listening on 127.0.0.2:"));
    }
    // The simulator's address and port come first, and the run's working folder is the temp
    // folder, so settings files the tests write there are found by relative name.
    ProgramRun cli(QStringList args) {
        return runProgram(builtProgram("velmaren-cli"),
                          QStringList{"--device", "127.0.0.2", "--port", QString::number(port)} + args, folder.path().c_str());
    }
    // A line that fails to parse is recorded as a failure but still adds an empty object, so each
    // line keeps its own index.
    static std::vector<QJsonObject> jsonLines(const QString& out) {
        std::vector<QJsonObject> objects;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            QJsonParseError error;
            const QJsonDocument d = QJsonDocument::fromJson(line.toUtf8(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            objects.push_back(d.object());
        }
        return objects;
    }
    // CSV rows as maps from the header's names; the simulator's values hold no quotes.
    static std::vector<std::map<QString, QString>> csvRows(const QString& out) {
        // Lines end in CRLF, and the first is the header. For example "channel,ber\r\n1,2e-06\r\n"
        // gives one row {channel: 1, ber: 2e-06}. A row with a different cell count is a failure,
        // and only the cells that have a header name are kept; empty output gives no rows.
        QStringList lines = out.split("\r\n", Qt::SkipEmptyParts);
        std::vector<std::map<QString, QString>> rows;
        if (lines.isEmpty()) return rows;
        const QStringList header = lines.takeFirst().split(',');
        for (const QString& line : lines) {
            const QStringList cells = line.split(',');
            EXPECT_EQ(cells.size(), header.size());
            std::map<QString, QString> row;
            for (qsizetype i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
            rows.push_back(row);
        }
        return rows;
    }
    static double number(const QString& text) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        EXPECT_TRUE(ok) << text.toStdString();
        return v;
    }

    // Stays 0 until SetUp picks a free port; the simulator and every CLI run use the same one.
    std::uint16_t port = 0;
    TempFolder folder;
    // Null until startSim; a test resets it to stop the simulator before starting another.
    std::unique_ptr<Started> sim;
    const sim::SimDevice configured;  // the simulator's readings as configured
};


}  // namespace vm::test
