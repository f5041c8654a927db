// The signal history on virtual time: ring contents, lock events and alarm marks, device events from the comment
// line, and the whole path from the simulator's replies through the running program.
#include "history/Recorder.h"
#include "sim/Simulator.h"
#include "support/TestApp.h"
#include "control/Monitoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm::history {
namespace {

// Carrier-to-noise and bit error rate are set only when locked. The name is padded with spaces,
// then NULs, to 50 bytes, and nameAt is expected to trim it back to "Sat one".
status::S2Reading s2(bool locked, int levelDbm = -40) {
    status::S2Reading r;
    r.locked = locked;
    r.inputLevelDbm = levelDbm;
    r.carrierToNoiseDb = locked ? 12.5 : 0.0;
    r.bitErrorRate = locked ? 1.5e-5 : 0.0;
    r.nameLatin1 = "Sat one   ";
    r.nameLatin1.resize(50, '\0');
    return r;
}

// Carrier lock and sync both follow `locked`. The level is the board's 0–255 value and the quality
// is the SNR.
status::QpskReading qpsk(bool locked) {
    status::QpskReading r;
    r.carrierLocked = locked;
    r.synced = locked;
    r.inputLevel0To255 = 40;
    r.snrDb = 8.5;
    return r;
}

events::StatusReadings allS2(bool locked) { return {s2(locked), s2(locked), s2(locked), s2(locked)}; }

// The recorder reads nowMs through the lambda, so a test moves time just by adding to it. Each
// emitted event is also appended to `seen`, in the order emitted.
struct RecorderOnVirtualTime : ::testing::Test {
    std::int64_t nowMs = 1'800'000'000'000;
    Recorder recorder{[this] { return nowMs; }};
    std::vector<Event> seen;
    RecorderOnVirtualTime() { recorder.addEventListener([this](const Event& e) { seen.push_back(e); }); }

    // One reply every 2 s; channel 1 follows `lock1`, the others stay locked.
    void feed(const std::string& lock1) {
        // Time advances after each record, so reply k (from 0) is stamped nowMs + 2000·k.
        for (char c : lock1) {
            events::StatusReadings r = allS2(true);
            r[0] = s2(c == '1');
            recorder.recordReadings(r);
            nowMs += 2000;
        }
    }
    std::string alarms(int channel) const {
        std::string out;
        const SignalRing& ring = recorder.ring(channel);
        for (std::size_t i = 0; i < ring.size(); ++i) out += ring.at(i).alarm ? '1' : '0';
        return out;
    }
    std::vector<EventKind> kinds() const {
        std::vector<EventKind> out;
        for (const Event& e : seen) out.push_back(e.kind);
        return out;
    }
};

// For QPSK the sample's level is the raw 0–255 value and its quality the SNR. For S2 they are the
// dBm level and the carrier-to-noise ratio. A reading that carries no name, like QPSK channel 1
// here, gives an empty name.
TEST_F(RecorderOnVirtualTime, KeepsEveryReadingWithItsTimeAndUnits) {
    events::StatusReadings r{qpsk(true), s2(true, -52), s2(false, -80), qpsk(false)};
    recorder.recordReadings(r);
    nowMs += 2000;
    recorder.recordReadings(r);

    for (int ch = 1; ch <= 4; ++ch) ASSERT_EQ(recorder.ring(ch).size(), 2u) << ch;
    const Sample& q = recorder.ring(1).at(1);
    EXPECT_EQ(q.timeMs, 1'800'000'002'000);
    EXPECT_EQ(q.family, Family::Qpsk);
    EXPECT_FLOAT_EQ(q.level, 40);
    EXPECT_FLOAT_EQ(q.quality, 8.5f);
    EXPECT_TRUE(q.locked);
    const Sample& s = recorder.ring(2).at(0);
    EXPECT_EQ(s.family, Family::S2);
    EXPECT_FLOAT_EQ(s.level, -52);
    EXPECT_FLOAT_EQ(s.quality, 12.5f);
    EXPECT_FLOAT_EQ(s.ber, 1.5e-5f);
    EXPECT_FALSE(recorder.ring(3).at(0).locked);
    EXPECT_EQ(recorder.nameAt(2, nowMs), "Sat one");
    EXPECT_EQ(recorder.nameAt(1, nowMs), "");
}

// Each case gets its own recorder, so lock history cannot carry into the next case. Only a lock
// followed by an unlock raises LockLost, and every sample from that unlock up to the next lock is
// marked. For "10011" the marks fall on samples 1 and 2.
TEST_F(RecorderOnVirtualTime, LockEventsAndAlarmMarks) {
    struct Case {
        const char* lock;    // channel 1, one character per reply
        std::vector<EventKind> events;
        const char* alarms;  // marks on channel 1's samples
    };
    const std::vector<Case> cases = {
        {"0000", {}, "0000"},                                                  // never locked: nothing
        {"0011", {}, "0000"},                                                  // first lock is no event
        {"1100", {EventKind::LockLost}, "0011"},                               // lost after locked
        {"10011", {EventKind::LockLost, EventKind::LockRegained}, "01100"},    // and regained
        {"1010", {EventKind::LockLost, EventKind::LockRegained, EventKind::LockLost}, "0101"},
    };
    for (const Case& c : cases) {
        Recorder fresh{[this] { return nowMs; }};
        std::vector<Event> events;
        fresh.addEventListener([&](const Event& e) { events.push_back(e); });
        for (char l : std::string(c.lock)) {
            events::StatusReadings r = allS2(true);
            r[0] = s2(l == '1');
            fresh.recordReadings(r);
            nowMs += 2000;
        }
        std::vector<EventKind> kinds;
        std::string marks;
        for (const Event& e : events) {
            kinds.push_back(e.kind);
            EXPECT_EQ(e.channel, 1) << c.lock;
            // Only LockLost counts as an alarm; LockRegained is reported without one.
            EXPECT_EQ(e.alarm, e.kind == EventKind::LockLost) << c.lock;
        }
        for (std::size_t i = 0; i < fresh.ring(1).size(); ++i) marks += fresh.ring(1).at(i).alarm ? '1' : '0';
        EXPECT_EQ(kinds, c.events) << c.lock;
        EXPECT_EQ(marks, c.alarms) << c.lock;
        EXPECT_EQ(fresh.ring(2).size(), std::string(c.lock).size());
    }
}

// Replies come at 0, 2, …, 12 s. Lock is lost with the second reply (2 s) and regained with the
// seventh (12 s), so the text gives 12 − 2 = 10 s.
TEST_F(RecorderOnVirtualTime, RegainSaysHowLongTheLockWasLost) {
    feed("1000001");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Demodulator - 1 lost lock");
    EXPECT_EQ(seen[0].timeMs, 1'800'000'002'000);
    EXPECT_EQ(seen[1].text, "Demodulator - 1 locked again after 10 s");
}

// After a locked reply, channel 1 reports standby without lock and then plain unlocked, while
// channel 2 turns into an unlocked QPSK board. None of this raises an event, and none of channel
// 1's three samples is marked.
TEST_F(RecorderOnVirtualTime, StandbyOrAnotherBoardIsNoLossOfLock) {
    feed("1");
    events::StatusReadings r = allS2(true);
    auto standby = s2(false);
    standby.standby = true;
    r[0] = standby;
    r[1] = qpsk(false);  // a QPSK board in the place of a locked S2 board
    recorder.recordReadings(r);
    feed("0");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(alarms(1), "000");
}

// Every thousandth reply, the first included, has all channels unlocked. The first is the
// never-locked case and raises nothing. Each of the other 99 raises a loss, then a regain one
// reply later, on all four channels.
TEST_F(RecorderOnVirtualTime, StaysBoundedAfterAHundredThousandReadings) {
    for (int i = 0; i < 100'000; ++i) {
        recorder.recordReadings(allS2(i % 1000 != 0));
        nowMs += 2000;
    }
    for (int ch = 1; ch <= 4; ++ch) {
        const SignalRing& ring = recorder.ring(ch);
        ASSERT_EQ(ring.size(), Recorder::kDefaultCapacity);
        // With 45000 samples kept, the oldest is reply 55000 (counting from 0), taken 55000 × 2 s
        // after the start.
        EXPECT_EQ(ring.at(0).timeMs, 1'800'000'000'000 + std::int64_t{100'000 - 45'000} * 2000);
        EXPECT_EQ(ring.newest().timeMs, nowMs - 2000);
        // The last hour, from nowMs − 3600000 up to the newest sample at nowMs − 2000, holds 1800
        // samples 2 s apart. So the first of them sits 1800 places from the end.
        EXPECT_EQ(ring.firstAtOrAfter(nowMs - 3600 * 1000), Recorder::kDefaultCapacity - 1800);
    }
    // At least a day at one reading every 2 s, in a few megabytes.
    EXPECT_GE(Recorder::kDefaultCapacity * 2, 24u * 3600u);
    // Four rings of 45000 samples, which also pins kDefaultCapacity at 45000.
    EXPECT_EQ(recorder.memoryBytesWhenFull(), 4u * 45000u * sizeof(Sample));
    EXPECT_LE(recorder.memoryBytesWhenFull(), 5u * 1024u * 1024u);
    EXPECT_EQ(recorder.events().size(), 2u * 99u * 4u);  // lost and regained every 1000 readings
    // The name is still known at the oldest kept time, after 55000 older samples were dropped.
    EXPECT_EQ(recorder.nameAt(1, recorder.ring(1).at(0).timeMs), "Sat one");
}

// Outcomes map to device events on channel 0. NoAnswer right after NoStatus adds nothing. A
// reading, an output selection or an identification after silence gives Answering. The two reset
// outcomes give one Reset, and ProgrammingAborted shows as ProgrammingFailed.
TEST_F(RecorderOnVirtualTime, DeviceEventsFromTheExchangesOutcomes) {
    using events::Outcome;
    recorder.exchangeEnded(Outcome::NoStatus);
    recorder.exchangeEnded(Outcome::NoAnswer);  // the same silence
    feed("1");                                  // a reading: the device is back
    recorder.exchangeEnded(Outcome::WrongSize);
    recorder.exchangeEnded(Outcome::ProgrammingDone);
    recorder.exchangeEnded(Outcome::ProgrammingAborted);
    recorder.exchangeEnded(Outcome::NoAnswer);
    recorder.exchangeEnded(Outcome::OutputSelected);  // a reply: back again
    recorder.exchangeEnded(Outcome::ResetStarted);
    recorder.exchangeEnded(Outcome::ResetFinished);
    recorder.exchangeEnded(Outcome::SendFailed);
    recorder.exchangeEnded(Outcome::NoAnswer);
    recorder.exchangeEnded(Outcome::Identified);      // an identification is a reply too

    EXPECT_EQ(kinds(), (std::vector<EventKind>{EventKind::NoAnswer, EventKind::Answering, EventKind::SizeError,
                                               EventKind::ProgrammingDone, EventKind::ProgrammingFailed,
                                               EventKind::NoAnswer, EventKind::Answering, EventKind::Reset,
                                               EventKind::SendFailed, EventKind::NoAnswer, EventKind::Answering}));
    for (const Event& e : seen) {
        EXPECT_EQ(e.channel, 0);
        EXPECT_FALSE(e.alarm);
    }
    EXPECT_EQ(seen[0].text, "The device does not answer");
}

// The program on virtual time against the simulator, repeated reading, channel 2 without signal in replies 3 and 4,
// then the simulator gone.
TEST(RecorderInTheProgram, RepeatedReadingRecordsLossAndRegain) {
    test::TempFolder folder;
    test::TestApp t(folder.path());
    t.app.start();
    t.app.link.deviceAddress = "127.0.0.2";
    sim::SimConfig config;
    config.port = t.app.link.commandPort;
    config.lockLoss = {2, 3, 2};
    sim::Simulator simulator(t.env.network, t.env.clock, config);
    std::string error;
    ASSERT_TRUE(simulator.start(&error)) << error;

    Recorder recorder([&t] { return t.env.clock.elapsedMs(); });
    const auto detach = attach(recorder, t.app.events);
    ASSERT_TRUE(t.app.model.userClick("RadioButton1"));
    // Reads go out at 200 ms and every 2 s after. Each reply is handled 20 ms later, so replies
    // land at 220, 2220, …, 10220. Channel 2's loss is stamped at the third reply (4220) and its
    // regain at the fifth (8220).
    t.advance(200 + 5 * 2000 + 500);  // six reads
    simulator.stop();
    // The read sent at 12200 ms runs out its 300 ms timer, so no_answer is stamped 12500.
    t.advance(2000);  // the seventh goes unanswered
    t.app.model.userClick("RadioButton2");
    detach();
    t.app.window.commentLine().setText(texts::kSizeError);  // no longer heard

    // Channel 1 also holds just six samples: the unanswered seventh read adds none.
    EXPECT_EQ(recorder.ring(2).size(), 6u);
    EXPECT_EQ(recorder.ring(1).size(), 6u);
    std::vector<std::string> log;
    for (const Event& e : recorder.events())
        log.push_back(std::to_string(e.timeMs) + " " + std::to_string(e.channel) + " " + kindName(e.kind));
    EXPECT_EQ(log, (std::vector<std::string>{"4220 2 lock_lost", "8220 2 lock_regained", "12500 0 no_answer"}));
    // The unanswered read opened the outage the charts break at, and nothing has ended it.
    EXPECT_EQ(std::vector<Outage>(recorder.outages().begin(), recorder.outages().end()),
              (std::vector<Outage>{{12500, 12500, true}}));
}

}  // namespace
}  // namespace vm::history
