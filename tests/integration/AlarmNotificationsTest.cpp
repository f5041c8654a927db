// Alarms leaving the real programs: velmaren-cli watch and velmaren-exporter against velmaren-sim, with a webhook
// receiver, a syslog socket and a command of the test's own, all on loopback or in the test's folder.
#include "CliFixture.h"
#include "ExporterFleet.h"

#include <QTcpServer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vm::test {
namespace {

// An HTTP server on 127.0.0.1 that keeps each POST's body; the first `refuse` requests get 503.
class WebhookReceiver {
public:
    explicit WebhookReceiver(int refuse = 0) : refuse_(refuse) {
        EXPECT_TRUE(server_.listen(QHostAddress("127.0.0.1"), 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] { take(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1/alarms").arg(server_.serverPort()); }
    std::vector<QJsonObject> bodies;
    int requests = 0;

private:
    void take(QTcpSocket* s) {
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        const qsizetype head = buffer.indexOf("\r\n\r\n");
        if (head < 0) return;
        const QRegularExpressionMatch m =
            QRegularExpression("(?i)content-length:\\s*(\\d+)").match(QString::fromLatin1(buffer.left(head)));
        const qsizetype length = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (buffer.size() < head + 4 + length) return;
        EXPECT_TRUE(buffer.startsWith("POST /alarms HTTP/1.1\r\n")) << buffer.left(60).toStdString();
        EXPECT_TRUE(buffer.left(head).contains("Content-Type: application/json"));
        const bool refused = requests++ < refuse_;
        if (!refused) bodies.push_back(QJsonDocument::fromJson(buffer.mid(head + 4, length)).object());
        s->write(refused ? "HTTP/1.1 503 Busy\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                         : "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
        pending_.erase(s);
    }

    QTcpServer server_;
    int refuse_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// A Unix datagram socket in the test's folder standing in for /dev/log.
class SyslogReceiver {
public:
    explicit SyslogReceiver(std::string path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::snprintf(at.sun_path, sizeof at.sun_path, "%s", path_.c_str());
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0) << path_;
    }
    ~SyslogReceiver() { ::close(fd_); }
    QStringList lines() {
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0) received_ << QString::fromUtf8(buf, n);
        return received_;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    QStringList received_;
};

bool has(const std::vector<QJsonObject>& events, const QString& kind, const QString& condition, int channel) {
    for (const QJsonObject& e : events)
        if (e["kind"].toString() == kind && e["condition"].toString() == condition &&
            (channel ? e["channel"].toInt() == channel : e["channel"].isNull()))
            return true;
    return false;
}

using AlarmNotifications = CliProgram;

// A watch with the margin threshold above every channel's margin and a lock loss on channel 2: the webhook gets
// each alarm once although it refused the first attempt, syslog its line with the facility and severity, the
// command the event in its environment and on standard input, the event file its JSON line.
TEST_F(AlarmNotifications, WatchSendsEachAlarmEveryWayOut) {
    startSim({"--lose-lock", "2:3:2"});
    WebhookReceiver hook(1);
    SyslogReceiver syslog(folder.file("log.sock"));
    folder.write("settings.ini", savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {}, port));
    folder.write("command.sh", "#!/bin/sh\n{ env | grep '^VELMAREN_ALARM_' | sort; echo \"args=$#\"; cat; } > \"$0.$VELMAREN_ALARM_CONDITION.$VELMAREN_ALARM_CHANNEL\"\n");
    std::filesystem::permissions(folder.file("command.sh"), std::filesystem::perms::owner_all);
    folder.write("alarms.conf", "# raise at once on every channel\n[margin]\nwarning_db = 40\nraise_delay_s = 0\n"
                                "[syslog]\nfacility = local3\nsocket = " + syslog.path() +
                                "\n[webhook]\nurl = " + hook.url().toStdString() + "\nbackoff_s = 0.05\n"
                                "[command]\npath = " + folder.file("command.sh") + "\n");

    const ProgramRun run = runServing(builtProgram("velmaren-cli"),
                                      {"--settings", "settings.ini", "watch", "--interval", "0.5", "--count", "6",
                                       "--json", "--alarms", "alarms.conf", "--log", "events.jsonl"},
                                      folder.path().c_str());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    ASSERT_TRUE(waitUntil([&] { return hook.bodies.size() >= 5; }, 5000)) << hook.bodies.size();
    EXPECT_EQ(hook.bodies.size(), 5u);  // four margin warnings and the lock loss, the refused one again
    EXPECT_EQ(hook.requests, 6);
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_TRUE(has(hook.bodies, "alarm_raised", "margin_warning", channel)) << channel;
    EXPECT_TRUE(has(hook.bodies, "alarm_raised", "lock_lost", 2));
    for (const QJsonObject& e : hook.bodies) {
        EXPECT_EQ(e["device"].toString(), "127.0.0.2");
        EXPECT_TRUE(e["condition"].toString() == "lock_lost" || e["threshold_db"].toDouble() == 40);
    }

    const QStringList lines = syslog.lines();
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    // local3 = 19: a warning is <19*8+4>, a critical one <19*8+2>.
    EXPECT_TRUE(lines.filter(QRegularExpression("^<156>\\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d velmaren-cli\\[\\d+\\]: "
                                                "127\\.0\\.0\\.2 demodulator 1: link margin .* \\(margin_warning, warning\\)$"))
                    .size() == 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^<154>.*demodulator 2: lost lock, alarm raised \\(lock_lost, critical\\)$")).size(), 1);

    const std::string ran = folder.read("command.sh.lock_lost.2");
    for (const char* variable : {"VELMAREN_ALARM_KIND=alarm_raised\n", "VELMAREN_ALARM_CONDITION=lock_lost\n",
                                 "VELMAREN_ALARM_SEVERITY=critical\n", "VELMAREN_ALARM_DEVICE=127.0.0.2\n",
                                 "VELMAREN_ALARM_CHANNEL=2\n", "VELMAREN_ALARM_MARGIN_DB=\n", "args=0\n"})
        EXPECT_NE(ran.find(variable), std::string::npos) << variable << " in\n" << ran;
    const QJsonObject input = QJsonDocument::fromJson(QByteArray::fromStdString(ran.substr(ran.find("args=0\n") + 7))).object();
    EXPECT_EQ(input["condition"].toString(), "lock_lost");
    EXPECT_EQ(input["channel"].toInt(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder.file("command.sh.margin_warning.4")));

    const std::vector<QJsonObject> logged = jsonLines(QString::fromStdString(folder.read("events.jsonl")));
    EXPECT_EQ(logged.size(), 5u);
    EXPECT_TRUE(has(logged, "alarm_raised", "lock_lost", 2));
    // Standard output is the readings only: the command's output went to standard error.
    for (const QJsonObject& reading : jsonLines(run.out)) EXPECT_TRUE(reading.contains("cn_db"));
}

// The alarms file is read before anything is sent; its errors name the file and line and end the program with
// status 2. Run without a network, so that nothing could leave even if it tried.
TEST_F(AlarmNotifications, BrokenAlarmsFileIsAUsageError) {
    if (!isolatedRunsWork()) GTEST_SKIP() << "unshare -n is not available";
    folder.write("settings.ini", savedSettings({1, 1, 2, 2}, {1, 1, 1, 1}, {}, port));
    folder.write("bad.conf", "[margin]\nwarning_db = 1\n\n[lock]\nclear_delay = 5\n");
    const struct {
        QString program;
        QStringList args;
        QString message;
    } cases[] = {
        {"velmaren-cli", {"--settings", "settings.ini", "watch", "--alarms", "bad.conf"},
         "bad.conf:5: unknown key 'clear_delay' in [lock]"},
        {"velmaren-cli", {"--settings", "settings.ini", "watch", "--alarms", "missing.conf"}, "missing.conf: cannot read"},
        {"velmaren-cli", {"--settings", "settings.ini", "read", "--alarms", "bad.conf"}, "--alarms is for watch only"},
        {"velmaren-cli", {"--settings", "settings.ini", "watch", "--syslog", "kern"}, "--syslog: unknown facility 'kern'"},
        {"velmaren-exporter", {"--device", "a=127.0.0.2:" + QString::number(port), "--alarms", "bad.conf"},
         "bad.conf:5: unknown key 'clear_delay' in [lock]"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runIsolated(builtProgram(c.program.toUtf8().constData()), c.args, folder.path().c_str());
        EXPECT_EQ(run.status, 2) << c.message.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

using ExporterAlarms = ExporterFleet;

// A device that falls silent for two polls raises device_down once, and clears it when it answers again.
TEST_F(ExporterAlarms, DeviceDownReachesTheWebhookAndClears) {
    WebhookReceiver hook;
    TempFolder folder;
    folder.write("alarms.conf", "[webhook]\nurl = " + hook.url().toStdString() + "\n");
    startFleet(1, {"--alarms", QString::fromStdString(folder.file("alarms.conf"))});
    ASSERT_FALSE(metricsWhen([](const QByteArray& t) { return t.contains("velmaren_device_up{device=\"dev1\"} 1"); })
                     .isEmpty());
    sim->send("stop 1\n");
    ASSERT_TRUE(waitUntil([&] { return has(hook.bodies, "alarm_raised", "device_down", 0); }, 10000)) << exporterLog().toStdString();
    EXPECT_EQ(hook.bodies.front()["device"].toString(), "dev1");
    EXPECT_GE(hook.bodies.front()["missed_polls"].toInt(), 2);
    sim->send("start 1\n");
    ASSERT_TRUE(waitUntil([&] { return has(hook.bodies, "alarm_cleared", "device_down", 0); }, 10000));
    EXPECT_EQ(hook.bodies.size(), 2u);
    const QByteArray text = metricsWhen([](const QByteArray& t) { return t.contains("velmaren_notifications_dropped_total"); });
    EXPECT_EQ(valueOf(text, "velmaren_notifications_dropped_total{notifier=\"webhook\"}"), 0);
}

// A receiver that is not there: the queue keeps what fits and the rest is counted as dropped, polls go on.
TEST_F(ExporterAlarms, OverflowOfAnUnreachableWebhookIsCounted) {
    const std::uint16_t nobody = freeTcpPort();
    TempFolder folder;
    folder.write("alarms.conf", "[margin]\nwarning_db = 40\nraise_delay_s = 0\n[webhook]\nurl = http://127.0.0.1:" +
                                    std::to_string(nobody) + "/\nqueue_size = 2\nbackoff_s = 5\n");
    startFleet(1, {"--alarms", QString::fromStdString(folder.file("alarms.conf"))});
    // Four margin warnings at once: two wait in the queue, two are dropped.
    const QByteArray text = metricsWhen([](const QByteArray& t) {
        return t.contains("velmaren_notifications_dropped_total{notifier=\"webhook\"} 2");
    });
    EXPECT_EQ(valueOf(text, "velmaren_notifications_dropped_total{notifier=\"webhook\"}"), 2) << text.toStdString();
    EXPECT_EQ(valueOf(text, "velmaren_device_up{device=\"dev1\"}"), 1);
}

}  // namespace
}  // namespace vm::test
