// Each operation against the simulated device: what reaches the device and what comes back.
#include "HeadlessFixture.h"
#include "headless/Operations.h"
#include "link/Frames.h"

namespace vm::headless::test {
namespace {

class Operations : public HeadlessTest {
protected:
    // Runs an operation that reports an identity through the fixture's run. The identity is stored
    // from inside the operation's callback before the result is passed on to done, and the
    // exchange result is the one run returns.
    std::pair<ExchangeResult, Identity> runIdentity(const std::function<void(DeviceClient&, IdentityDone)>& op) {
        std::pair<ExchangeResult, Identity> out;
        const ExchangeResult r = run([&](DeviceClient::Done done) {
            op(client, [&out, done](const ExchangeResult& r, const Identity& id) {
                out.second = id;
                done(r);
            });
        });
        out.first = r;
        return out;
    }
    // Counts the datagrams sent to the device's address that sim::classify puts in the given kind.
    // Traffic to any other address is left out.
    int sentOfKind(sim::RequestKind kind) {
        int n = 0;
        for (const auto& s : network.sent)
            if (s.toAddress == "127.0.0.2" && sim::classify(s.data) == kind) ++n;
        return n;
    }
    // Walks the sent datagrams from the newest back and returns the text of the first one
    // addressed to the device. Gives an empty string when nothing was sent there.
    std::string lastRequest() {
        for (auto it = network.sent.rbegin(); it != network.sent.rend(); ++it)
            if (it->toAddress == "127.0.0.2") return textOf(it->data);
        return "";
    }
    DeviceClient client{link, clock, "127.0.0.2"};
};

TEST_F(Operations, ReadDecodesEveryBoardWithItsUnits) {
    sim::Simulator& sim = addDevice("127.0.0.2");
    // These are raw device units, and the expectations below show the scaling: 87 tenths reads as
    // 8.7 dB, and berE7 2500 reads as 2500 × 1e-7 = 2.5e-4.
    sim.device.boards[2].levelDbm = -61;
    sim.device.boards[2].cnTenths = 87;
    sim.device.boards[2].berE7 = 2500;
    sim.device.boards[3].standby = true;
    sim.device.boards[0].qpskLevel = -8;
    StatusReading reading;
    const ExchangeResult r = run([&](DeviceClient::Done done) {
        readStatus(client, [&, done](const ExchangeResult& r, const StatusReading& s) {
            reading = s;
            done(r);
        });
    });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(reading.identity.typeCode, 3460);
    const DemodReading& q = reading.demods[0];
    EXPECT_EQ(q.family, Family::Qpsk);
    // The QPSK board gives no level in dBm, only the raw byte, while the S2 board at index 2
    // reports -61 dBm directly.
    EXPECT_FALSE(q.inputLevelDbm.has_value());
    EXPECT_EQ(q.inputLevelRaw, 120);  // the signed level byte plus 128
    EXPECT_TRUE(q.locked);
    EXPECT_NEAR(q.cnDb, 8.5, 0.05);
    EXPECT_DOUBLE_EQ(q.ber, 3 / 2097152.0);
    EXPECT_EQ(q.name, "Sim channel 1");
    const DemodReading& s2 = reading.demods[2];
    EXPECT_EQ(s2.family, Family::S2);
    EXPECT_EQ(s2.inputLevelDbm, -61);
    EXPECT_DOUBLE_EQ(s2.cnDb, 8.7);
    EXPECT_DOUBLE_EQ(s2.ber, 2.5e-4);
    EXPECT_EQ(s2.standard, "DVB-S2");
    EXPECT_EQ(s2.modulation, "QPSK");
    EXPECT_EQ(s2.codeRate, "3/4");
    EXPECT_EQ(reading.demods[3].modulation, "8PSK");
    EXPECT_EQ(reading.demods[3].codeRate, "2/3");
    // The board put in standby reads as powered off and unlocked, yet its modulation and code rate
    // are still decoded.
    EXPECT_FALSE(reading.demods[3].powerOn);
    EXPECT_FALSE(reading.demods[3].locked);
}

TEST_F(Operations, OutputGoesInTwoStepsWithTheSameSelector) {
    sim::Simulator& sim = addDevice("127.0.0.2");
    const auto [r, id] = runIdentity([](DeviceClient& c, IdentityDone d) { setOutput(c, 3, d); });
    ASSERT_TRUE(r.ok());
    // Exactly one of each step reaches the device.
    EXPECT_EQ(sentOfKind(sim::RequestKind::SetOutputStep1), 1);
    EXPECT_EQ(sentOfKind(sim::RequestKind::SetOutputStep2), 1);
    // Asking for output 3 leaves selector 4 on the device, and outputNumber maps the selector in
    // the returned identity back to 3.
    EXPECT_EQ(sim.device.outputSelector, 4);
    EXPECT_EQ(outputNumber(id.outputSelector), 3);
}

TEST_F(Operations, AFailedFirstStepSendsNoSecond) {
    sim::SimConfig config;
    // With a NoAnswer fault the first step ends in NoAnswer, and the count below shows the second
    // step never went out.
    config.fault.kind = sim::FaultKind::NoAnswer;
    addDevice("127.0.0.2", config);
    const auto [r, id] = runIdentity([](DeviceClient& c, IdentityDone d) { setOutput(c, 2, d); });
    EXPECT_EQ(r.outcome, Outcome::NoAnswer);
    EXPECT_EQ(sentOfKind(sim::RequestKind::SetOutputStep2), 0);
}

// Devices with IP outputs take other forms of these two; the device is identified before either goes out.
TEST_F(Operations, TsOffAndResetTakeTheFormOfTheDevicesType) {
    sim::SimConfig config;
    config.identity.typeCode = 3520;
    sim::Simulator& sim = addDevice("127.0.0.2", config);
    // The bindings are not const so that std::tie can reassign them with the reset's result
    // further down.
    auto [r, id] = runIdentity([](DeviceClient& c, IdentityDone d) { transportStreamOff(c, d); });
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(sim.device.transportStreamOn);
    // With type code 3520 the requests take the form starting with DDToIP. lastRequest checks only
    // the text of the final datagram sent to the device.
    EXPECT_EQ(lastRequest().substr(0, 6), "DDToIP");

    std::tie(r, id) = runIdentity([](DeviceClient& c, IdentityDone d) { resetDevice(c, d); });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(sim.counters.of(sim::RequestKind::Reset), 1);
    EXPECT_EQ(lastRequest().substr(0, 21), "DDToIP_Dravelonix_Res");
}

TEST_F(Operations, ProgrammingIsThreeAcknowledgedSteps) {
    sim::Simulator& sim = addDevice("127.0.0.2");
    Bytes records(1000, 0);
    // Four records of 250 bytes make up the 1000 bytes, one record per channel. The first byte of
    // the first record is then changed from 4 to 5.
    for (int ch = 1; ch <= 4; ++ch) records[static_cast<std::size_t>(ch - 1) * 250] = 4;  // read-only
    records[0] = 5;
    records[1] = 0x15;
    records[2] = 0x30;
    // Offsets 56 and 57 of the first record hold the rate high byte first: 0x75 × 256 + 0x30 =
    // 29952 + 48 = 30000.
    records[56] = 0x75, records[57] = 0x30;  // 30000 kS/s
    ExchangeResult r = run([&](DeviceClient::Done d) { programDevice(client, records, d); });
    ASSERT_TRUE(r.ok());
    // The device applied the records once and took the first channel's symbol rate from them.
    EXPECT_EQ(sim.device.recordsApplied, 1);
    EXPECT_EQ(sim.device.boards[0].symbolRateKs, 30000);
    EXPECT_EQ(sentOfKind(sim::RequestKind::EnableOff), 1);

    // A wrong-sized acknowledgement stops the exchange where it came.
    sim.fault = {sim::FaultKind::WrongLength, sim::RequestKind::EnableOn, -1, 500};
    // The fault answers EnableOn with a reply of the wrong size. LoadData stays at the one sent by
    // the first run, so this run sent no LoadData after that acknowledgement.
    r = run([&](DeviceClient::Done d) { programDevice(client, records, d); });
    EXPECT_EQ(r.outcome, Outcome::WrongSize);
    EXPECT_EQ(sentOfKind(sim::RequestKind::LoadData), 1);
}

TEST(ExitStatus, OneForEachOutcomeAndAReadableLine) {
    // Each of the four outcomes shown maps to its own exit status, and among them only an answer
    // gives 0.
    EXPECT_EQ(exitStatusOf(Outcome::Answered), 0);
    EXPECT_EQ(exitStatusOf(Outcome::NoAnswer), 3);
    EXPECT_EQ(exitStatusOf(Outcome::WrongSize), 4);
    EXPECT_EQ(exitStatusOf(Outcome::SendFailed), 5);
    // The reply's byte count, 1031 here, goes into the message after the operation name and the
    // device's address and port.
    ExchangeResult r{Outcome::WrongSize, Bytes(1031, 0), {}};
    EXPECT_EQ(failureText(r, "read", "127.0.0.2:5000"), "read: reply of wrong size from 127.0.0.2:5000 (1031 bytes)");
}

}  // namespace
}  // namespace vm::headless::test
