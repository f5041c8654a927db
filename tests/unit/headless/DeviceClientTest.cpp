#include "HeadlessFixture.h"
#include "device/Identity.h"
#include "link/Requests.h"

namespace vm::headless::test {
namespace {

TEST(ReplySize, EachKindTakesItsSizesOnly) {
    struct Case {
        ReplyKind kind;
        std::size_t size;
        bool right;
    };
    const Case cases[] = {
        {ReplyKind::Identification, 24, false}, {ReplyKind::Identification, 25, true},
        {ReplyKind::Identification, 32, true},  {ReplyKind::Status, 1031, false},
        {ReplyKind::Status, 1032, true},        {ReplyKind::Status, 1033, false},
        {ReplyKind::Acknowledge, 24, false},    {ReplyKind::Acknowledge, 25, true},
        {ReplyKind::Acknowledge, 1032, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rightSize(c.kind, c.size), c.right) << c.size;
}

TEST(CanonicalAddress, UsualSpellingsAndRefusals) {
    EXPECT_EQ(canonicalIPv4("127.0.0.2"), "127.0.0.2");
    EXPECT_EQ(canonicalIPv4("127.000.0.02"), "127.0.0.2");
    for (const char* bad : {"", "127.0.0", "127.0.0.2.1", "127.0.0.256", "127.0.0.x", "localhost", "1..2.3",
                            "127.0.0.2 ", "-1.0.0.1", "1234.0.0.1"})
        EXPECT_EQ(canonicalIPv4(bad), "") << bad;
}

TEST_F(HeadlessTest, TheDevicesReplyEndsTheExchangeAtOnce) {
    addDevice("127.0.0.2");
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    client.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { result = r; });
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Answered);
    EXPECT_EQ(result->reply.size(), 25u);
    EXPECT_FALSE(client.busy());
    EXPECT_EQ(clock.elapsedMs(), 0);
}

TEST_F(HeadlessTest, WithoutAReplyTheExchangeEndsAfter300Ms) {
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    client.exchange(requests::readData(), ReplyKind::Status, [&](const ExchangeResult& r) { result = r; });
    clock.advance(299);
    EXPECT_FALSE(result);
    EXPECT_TRUE(client.busy());
    EXPECT_FALSE(client.exchange(requests::query(), ReplyKind::Identification, [](const ExchangeResult&) {}));
    clock.advance(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::NoAnswer);
}

// Other hosts speaking the protocol, and our own request looped back, never pass for the reply.
TEST_F(HeadlessTest, OnlyTheAddressedDeviceAnswers) {
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    client.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { result = r; });
    Bytes stranger = requests::query();
    stranger.resize(25, 0);
    sendFrom("127.0.0.3", stranger);
    sendFrom("127.0.0.2", requests::query());   // the request itself, as a device on our address would see it
    sendFrom("127.0.0.2", bytesOf("garbage without the magic, long enough"));
    clock.advance(100);
    EXPECT_FALSE(result);
    Bytes reply = bytesOf("KT-Net");
    reply.resize(25, 0);
    sendFrom("127.0.0.2", reply);
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Answered);
    EXPECT_EQ(result->reply, reply);
}

TEST_F(HeadlessTest, AWrongSizedReplyAndAFailedSendAreTheirOwnOutcomes) {
    sim::SimConfig config;
    config.fault.kind = sim::FaultKind::WrongLength;
    addDevice("127.0.0.2", config);
    DeviceClient client(link, clock, "127.0.0.2");
    ExchangeResult r = run([&](DeviceClient::Done d) { client.exchange(requests::readData(), ReplyKind::Status, d); });
    EXPECT_EQ(r.outcome, Outcome::WrongSize);
    EXPECT_EQ(r.reply.size(), 1031u);

    network.failSends = "network is unreachable";
    r = run([&](DeviceClient::Done d) { client.exchange(requests::query(), ReplyKind::Identification, d); });
    EXPECT_EQ(r.outcome, Outcome::SendFailed);
    EXPECT_EQ(r.detail, "network is unreachable");
    EXPECT_FALSE(client.busy());
}

TEST_F(HeadlessTest, AnIpControllersOwnReplyAnswersAGeneralControl) {
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    client.exchange(requests::doNotSendTs(3520), ReplyKind::Identification, [&](const ExchangeResult& r) { result = r; });
    sendFrom("127.0.0.2", bytesOf("DDToIP_ok"));
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Answered);
    // A short reply in the device's own format is still of the wrong size.
    client.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { result = r; });
    sendFrom("127.0.0.2", bytesOf("KT-Net short"));
    clock.runPending();
    EXPECT_EQ(result->outcome, Outcome::WrongSize);
}

TEST_F(HeadlessTest, ClientsOnOnePortEachGetTheirOwnDevicesReply) {
    sim::SimConfig a, b;
    a.identity.serial = 11;
    b.identity.serial = 22;
    addDevice("127.0.0.2", a);
    addDevice("127.0.0.3", b);
    DeviceClient first(link, clock, "127.0.0.2"), second(link, clock, "127.0.0.3");
    std::optional<ExchangeResult> r1, r2;
    first.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { r1 = r; });
    second.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { r2 = r; });
    clock.runPending();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(decodeIdentity(r1->reply).serialNumber, 11);
    EXPECT_EQ(decodeIdentity(r2->reply).serialNumber, 22);
}

}  // namespace
}  // namespace vm::headless::test
