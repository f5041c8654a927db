// "Load program to Device" and the Store buttons against the simulated device on the in-memory network.
#include "RecordFixture.h"

#include "control/ProgrammingControls.h"
#include "link/Requests.h"
#include "sim/Simulator.h"

#include <memory>

namespace vm::test {
namespace {

// The simulator binds to this address, and requestsSent keeps only the packets sent to it.
constexpr const char* kDevice = "127.0.0.2";
constexpr int kLampLit = 2154560;

class Programming : public RecordTest {
protected:
    Programming() {
        t.app.link.deviceAddress = kDevice;
        sim::SimConfig config;
        config.bindAddress = kDevice;
        config.port = t.app.link.commandPort;
        // The simulator's families alternate, and the constructor shows channels 1 and 3 as QPSK
        // and 2 and 4 as S2 to match.
        config.families = {sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::Qpsk, sim::SlotFamily::S2};
        sim_ = std::make_unique<sim::Simulator>(t.env.network, t.env.clock, config);
        std::string error;
        EXPECT_TRUE(sim_->start(&error)) << error;
        for (int ch : {1, 3}) show(ch, Family::Qpsk);
        for (int ch : {2, 4}) show(ch, Family::S2);
    }

    sim::SimDevice& device() { return sim_->device; }
    // Collects, in send order, the data of every packet in the fake network's log addressed to the
    // device.
    std::vector<Bytes> requestsSent() {
        std::vector<Bytes> out;
        for (const auto& s : t.env.network.sent)
            if (s.toAddress == kDevice) out.push_back(s.data);
        return out;
    }
    std::string comment() { return t.app.window.commentLine().text(); }
    bool click(const Component* c) { return t.app.model.userClick(c->name()); }
    // Puts "old" in each panel memo of both families, so memosEmpty can see when programming
    // clears them.
    void fillStatusMemos() {
        for (int ch = 1; ch <= 4; ++ch)
            for (Family f : {Family::Qpsk, Family::S2}) t.app.window.panel(f, ch).memo->setLines({"old"});
    }
    bool memosEmpty() {
        for (int ch = 1; ch <= 4; ++ch)
            for (Family f : {Family::Qpsk, Family::S2})
                if (!t.app.window.panel(f, ch).memo->lines().empty()) return false;
        return true;
    }

private:
    std::unique_ptr<sim::Simulator> sim_;
};

TEST_F(Programming, StoreOnAReadOnlyPanelSendsNothing) {
    for (Family f : {Family::Qpsk, Family::S2}) {
        ChannelPanel& p = show(2, f);
        // The link is set to StatusArrived first, so the checks below can show that the click left
        // it there.
        t.app.link.setState(ExchangeState::StatusArrived);
        ASSERT_TRUE(click(p.store));
        EXPECT_EQ(comment(), programming::kStoreAborted);
        EXPECT_FALSE(t.app.programming.storeRequested(2, f));
        EXPECT_EQ(t.app.link.state(), ExchangeState::StatusArrived);
        EXPECT_FALSE(t.app.link.readingTimer().enabled());
        EXPECT_NE(t["Panel24"].colour(), kLampLit);
    }
    // Neither family's Store on a read-only panel sends anything.
    EXPECT_TRUE(t.env.network.sent.empty());
}

TEST_F(Programming, EveryStoreButtonProgramsAllFourAndStoresOnlyItsChannel) {
    for (Family f : {Family::Qpsk, Family::S2}) {
        for (int ch = 1; ch <= 4; ++ch) {
            SCOPED_TRACE(std::to_string(ch) + (f == Family::S2 ? " S2" : " QPSK"));
            ChannelPanel& p = show(ch, f);
            // programmingMode toggles, and each channel is shown for both families, so it is
            // called only when the panel is not already in programming mode.
            if (!p.programming->down()) programmingMode(p);
            // Clearing the log leaves only this store's packets for requestsSent.
            t.env.network.sent.clear();
            ASSERT_TRUE(click(p.store));
            EXPECT_EQ(t["Panel24"].colour(), kLampLit);
            EXPECT_EQ(t.app.link.state(), ExchangeState::EnableOn);
            EXPECT_FALSE(t.app.programming.storeRequested(ch, f));
            // Only the clicked channel's record has mode 7, programming plus store; the other
            // three are still built and sent.
            for (int other = 1; other <= 4; ++other) EXPECT_EQ(recordOf(other)[0] == 7, other == ch) << other;
            t.advance(100);
            EXPECT_EQ(comment(), "Device programming process succesfully!");
            const std::vector<Bytes> sent = requestsSent();
            // Three packets go out: enable on, the records, and enable off. 1042 bytes are a
            // 42-byte head plus the 1000-byte buffer of four records.
            ASSERT_EQ(sent.size(), 3u);
            EXPECT_EQ(sent[0], requests::enableOn());
            ASSERT_EQ(sent[1].size(), 1042u);
            EXPECT_TRUE(std::equal(sent[1].begin() + 42, sent[1].end(), t.app.programming.buffer().begin()));
            EXPECT_EQ(sent[2], requests::enableOff());
        }
    }
}

TEST_F(Programming, LoadProgramToDeviceSendsTheTypedValues) {
    ChannelPanel& q = show(1, Family::Qpsk, 2);
    ChannelPanel& s = show(4, Family::S2, 5);
    programmingMode(q);
    programmingMode(s);
    ASSERT_EQ(t["Button10"].text(), "Load program to Device");
    // The click turns automatic search off, which four.autoSearch confirms below.
    ASSERT_TRUE(click(s.autoSearch));  // the S2 symbol rate is typed only without automatic search
    for (const auto& [field, text] : std::vector<std::pair<Component*, std::string>>{
             {q.nameEdit, "Alpha"}, {q.freqBox, "11900"}, {q.symbolBox, "9000"},
             {s.nameEdit, "Beta"}, {s.lnbBox, "9750"}, {s.symbolBox, "45000"}}) {
        field->setText("");
        // Each character is typed separately, and the trailing carriage return commits the field.
        for (char c : text + "\r") t.app.model.userType(field->name(), c);
    }
    fillStatusMemos();

    ASSERT_TRUE(click(&t["Button10"]));
    EXPECT_EQ(t["Panel24"].colour(), kLampLit);
    EXPECT_EQ(recordOf(1)[0], 5);
    EXPECT_EQ(recordOf(2)[0], 4);
    // The memos are still full at the click and at zero elapsed time, and are empty within 20 ms,
    // once the records have been sent.
    t.advance(0);
    EXPECT_FALSE(memosEmpty());  // the memos go when the records are sent
    t.advance(20);
    EXPECT_TRUE(memosEmpty());
    t.advance(100);
    EXPECT_EQ(comment(), "Device programming process succesfully!");

    const sim::Slot& one = device().boards[0];
    EXPECT_EQ(one.nameText(), "Alpha");
    // The IF is derived from the typed frequency; no IF was typed.
    EXPECT_EQ(one.ifMHz, 1300);
    EXPECT_EQ(one.symbolRateKs, 9000);
    const sim::Slot& four = device().boards[3];
    EXPECT_EQ(four.nameText(), "Beta");
    EXPECT_EQ(four.lnbMHz, 9750);
    EXPECT_EQ(four.ifMHz, 2250);
    EXPECT_EQ(four.symbolRateKs, 45000);
    EXPECT_FALSE(four.autoSearch);
    // Read-only panels send mode 4, which the device does not apply; nothing was stored.
    EXPECT_EQ(device().recordsApplied, 2);
    // The Load button does not store, so the stored board keeps the simulator's own name.
    EXPECT_EQ(device().storedBoards[0].nameText(), "Sim channel 1");
}

TEST_F(Programming, ASendFailureIsReportedAndTheNoAnswerTextFollows) {
    ChannelPanel& p = show(3, Family::Qpsk);
    programmingMode(p);
    // Every send now fails. The click still succeeds, shows the communication error and leaves the
    // link in EnableOn; after 300 ms the no-answer text takes its place.
    t.env.network.failSends = "no route";
    ASSERT_TRUE(click(p.store));
    EXPECT_EQ(comment(), texts::kCommError);
    EXPECT_EQ(t.app.link.state(), ExchangeState::EnableOn);
    t.advance(300);
    EXPECT_EQ(comment(), texts::kNoAnswerReading);
}

}  // namespace
}  // namespace vm::test
