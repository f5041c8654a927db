// Signal history and event log through the real window against the simulator on 127.0.0.2: repeated reading
// while demodulator 2 loses its signal for two replies, and while the device falls silent for a while.
#include "gui/DriveSession.h"
#include "support/TestApp.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vm::test {
namespace {

std::vector<std::string> lines(const std::string& text, const std::string& end) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        out.push_back(text.substr(at, next - at));
    return out;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void keepScreenshot(const std::string& shot, const char* name) {
    if (const char* keep = std::getenv("VELMAREN_SCREENSHOT_DIR"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(HistoryE2E, RepeatedReadingWithALockLossFillsTheHistoryAndTheEventLog) {
    TempFolder out;
    const std::string logFile = out.file("events.jsonl");
    // Replies 3 and 4 (at 4.2 s and 6.2 s) carry no signal on channel 2; reply 5 (8.2 s) locks again.
    SimSession session({"--slots", "qpsk,s2,qpsk,s2", "--lose-lock", "2:3:2"}, "", {"--log", logFile});
    ASSERT_TRUE(session.ready());
    DriveSession& drive = *session.drive;

    EXPECT_EQ(drive.send("open history"), "ok");
    EXPECT_EQ(drive.send("open events"), "ok");
    EXPECT_EQ(drive.send("click RadioButton1"), "ok");
    EXPECT_EQ(drive.send("wait 9100"), "ok");
    EXPECT_EQ(drive.send("click RadioButton2"), "ok");
    EXPECT_EQ(drive.text("Label41"), "Comment:");  // the specified window carries on as before

    // Newest first: the regain above the loss and the alarm the policy raised at once (its clear waits 10 s
    // more), all on channel 2, nothing else.
    const std::string events = drive.send("events all");
    EXPECT_EQ(count(events, "\"kind\":"), 3u) << events;
    EXPECT_NE(events.find("\"kind\":\"alarm_raised\""), std::string::npos) << events;
    const auto regained = events.find("\"kind\":\"lock_regained\"");
    const auto lost = events.find("\"kind\":\"lock_lost\"");
    ASSERT_NE(regained, std::string::npos) << events;
    ASSERT_NE(lost, std::string::npos) << events;
    EXPECT_LT(regained, lost);
    EXPECT_EQ(count(events, "\"channel\":\"2\""), 3u) << events;
    EXPECT_NE(events.find("Demodulator - 2 lost lock"), std::string::npos) << events;
    EXPECT_EQ(drive.send("events 1"), "[]");
    EXPECT_EQ(drive.send("events device"), "[]");
    EXPECT_EQ(count(drive.send("events 2"), "\"kind\":"), 3u);

    const std::string history = drive.send("history");
    EXPECT_NE(history.find("\"samples\":[5,5,5,5]"), std::string::npos) << history;
    EXPECT_EQ(DriveSession::field(history, "points"), "20") << history;  // 4 channels x 5 readings
    EXPECT_EQ(DriveSession::field(history, "shaded"), "1") << history;
    EXPECT_EQ(DriveSession::field(history, "visible"), "true") << history;

    // The same three events in the log file, one JSON object a line.
    std::ifstream in(logFile, std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    const std::vector<std::string> logged = lines(file.str(), "\n");
    ASSERT_EQ(logged.size(), 3u) << file.str();
    EXPECT_EQ(logged[0].rfind("{\"time\":\"20", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("Z\",\"channel\":2,\"kind\":\"lock_lost\",\"alarm\":true,"), std::string::npos);
    EXPECT_NE(logged[1].find("\"channel\":2,\"kind\":\"alarm_raised\",\"alarm\":true,"), std::string::npos);
    EXPECT_NE(logged[2].find("\"channel\":2,\"kind\":\"lock_regained\",\"alarm\":false,"), std::string::npos);

    // "Export CSV..." writes every reading, two of channel 2 marked as the alarm.
    const std::string csv = out.file("history.csv");
    EXPECT_EQ(drive.send("answer " + csv), "ok");
    EXPECT_EQ(drive.send("export"), "ok");
    std::ifstream csvIn(csv, std::ios::binary);
    std::stringstream csvText;
    csvText << csvIn.rdbuf();
    const std::vector<std::string> rows = lines(csvText.str(), "\r\n");
    ASSERT_EQ(rows.size(), 21u) << csvText.str();
    EXPECT_EQ(rows[0].rfind("time (ISO 8601 UTC),channel,name,family,locked,lock alarm,", 0), 0u);
    int alarms = 0;
    for (const std::string& r : rows)
        if (r.find(",2,Sim channel 2,S2,0,1,") != std::string::npos) ++alarms;
    EXPECT_EQ(alarms, 2) << csvText.str();

    for (const char* window : {"history", "events"}) {
        const std::string shot = out.file(std::string(window) + ".png");
        EXPECT_EQ(drive.send("shot " + std::string(window) + " " + shot), "ok");
        EXPECT_GT(std::filesystem::file_size(shot), 8000u) << window;
        keepScreenshot(shot, (std::string("history-") + window + ".png").c_str());
    }
    // Both windows remember where they were, in the user's configuration folder, not in the settings file.
    EXPECT_EQ(drive.send("quit"), "ok");
    EXPECT_TRUE(drive.finished(5000));
    const auto placements = std::filesystem::path(session.dir.path()) / "user-config/velmaren-drive/windows.ini";
    EXPECT_TRUE(std::filesystem::exists(placements)) << placements;
}

// velmaren-sim as one device on 127.0.0.2 that standard input silences ("stop 1") and wakes ("start 1").
class SilenceableSim {
public:
    explicit SilenceableSim(std::uint16_t port) {
        sim_.start(QString::fromStdString(builtProgram("velmaren-sim")),
                   {"--bind", "127.0.0.2", "--port", QString::number(port), "--devices", "1"});
        ready_ = sim_.waitForStarted(10000) && !line().empty();  // it says so once it listens
    }
    ~SilenceableSim() {
        sim_.terminate();
        if (!sim_.waitForFinished(3000)) sim_.kill();
        sim_.waitForFinished(2000);
    }
    bool ready() const { return ready_; }
    std::string say(const std::string& command) {
        sim_.write((command + "\n").c_str());
        return line();
    }

private:
    std::string line() {
        while (!sim_.canReadLine() && sim_.waitForReadyRead(5000)) {}
        return sim_.readLine().trimmed().toStdString();
    }
    QProcess sim_;
    bool ready_ = false;
};

TEST(HistoryE2E, ASilentDeviceLeavesOneGapUnderOneBand) {
    TempFolder dir;
    const std::uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    writeLoopbackSettings(dir.path(), port);
    SilenceableSim sim(port);
    ASSERT_TRUE(sim.ready());
    DriveSession drive(dir.path());

    EXPECT_EQ(drive.send("open history"), "ok");
    EXPECT_EQ(drive.send("click RadioButton1"), "ok");
    EXPECT_EQ(drive.send("wait 4500"), "ok");  // three replies
    EXPECT_EQ(sim.say("stop 1"), "stopped 1 127.0.0.2");
    EXPECT_EQ(drive.send("wait 5000"), "ok");  // two reads unanswered
    const std::string silent = drive.send("history");
    EXPECT_EQ(DriveSession::field(silent, "outages"), "1") << silent;
    EXPECT_EQ(sim.say("start 1"), "started 1 127.0.0.2");
    EXPECT_EQ(drive.send("wait 4500"), "ok");
    EXPECT_EQ(drive.send("click RadioButton2"), "ok");

    const std::string history = drive.send("history");
    EXPECT_EQ(DriveSession::field(history, "outages"), "1") << history;
    EXPECT_EQ(DriveSession::field(history, "shaded"), "0") << history;
    const std::string events = drive.send("events device");
    const auto answering = events.find("\"kind\":\"answering\"");
    const auto silence = events.find("\"kind\":\"no_answer\"");
    ASSERT_NE(silence, std::string::npos) << events;
    ASSERT_NE(answering, std::string::npos) << events;
    EXPECT_LT(answering, silence);  // newest first

    const std::string shot = dir.file("history-outage.png");
    EXPECT_EQ(drive.send("shot history " + shot), "ok");
    EXPECT_GT(std::filesystem::file_size(shot), 8000u);
    keepScreenshot(shot, "history-outage.png");
}

TEST(HistoryE2E, AnUnwritableLogFileIsRefusedAtStart) {
    TempFolder dir;
    writeLoopbackSettings(dir.path(), 9);
    DriveSession drive(dir.path(), {"--log", dir.file("missing/folder/events.jsonl")});
    EXPECT_TRUE(drive.finished(10000));
    EXPECT_NE(drive.errors().find("cannot open"), std::string::npos) << drive.errors();
}

}  // namespace
}  // namespace vm::test
