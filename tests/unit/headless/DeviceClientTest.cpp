/*
 * Tests the headless device client and its helpers. These are the rule that accepts a reply for
 * each request kind by magic and size, the IPv4 spelling check, and single exchanges over the
 * fixture's link and clock. An exchange sends a request and reports through its callback. The
 * outcome is Answered on an acceptable datagram from the device's address and command port,
 * NoAnswer after 300 ms, or WrongSize or SendFailed. While an exchange is outstanding the client
 * is busy and refuses another. Datagrams that are not the reply are discarded with a reason the
 * link reports.
 */
#include "HeadlessFixture.h"
#include "device/Identity.h"
#include "headless/Operations.h"
#include "link/Requests.h"

namespace vm::headless::test {
namespace {

// The magic followed by zero padding up to the size; a size below the magic's length would cut the
// magic.
Bytes frame(std::string_view magic, std::size_t size) {
    Bytes b = bytesOf(std::string(magic));
    b.resize(size, 0);
    return b;
}

TEST(ReplyRule, EachKindTakesItsMagicAndSizesOnly) {
    struct Case {
        ReplyKind kind;
        Bytes reply;
        bool right;
    };
    // In these cases identification takes the first magic at 25 bytes or more, and status takes it
    // at exactly 1032. The IP controller answer takes the second magic at 8 bytes or the first at
    // 25 but not at 10. An acknowledgement takes 25 bytes but neither 24 nor 1032.
    const Case cases[] = {
        {ReplyKind::Identification, frame("KT-Net", 24), false}, {ReplyKind::Identification, frame("KT-Net", 25), true},
        {ReplyKind::Identification, frame("KT-Net", 32), true},  {ReplyKind::Identification, frame("DDToIP", 8), false},
        {ReplyKind::Identification, frame("DDToIP", 40), false}, {ReplyKind::IpControllerAnswer, frame("DDToIP", 8), true},
        {ReplyKind::IpControllerAnswer, frame("KT-Net", 25), true}, {ReplyKind::IpControllerAnswer, frame("KT-Net", 10), false},
        {ReplyKind::Status, frame("KT-Net", 1031), false},       {ReplyKind::Status, frame("KT-Net", 1032), true},
        {ReplyKind::Status, frame("DDToIP", 1032), false},       {ReplyKind::Status, frame("KT-Net", 1033), false},
        {ReplyKind::Acknowledge, frame("KT-Net", 24), false},    {ReplyKind::Acknowledge, frame("KT-Net", 25), true},
        {ReplyKind::Acknowledge, frame("KT-Net", 1032), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightReply(c.kind, c.reply), c.right) << static_cast<int>(c.kind) << " " << c.reply.size();
}

TEST(CanonicalAddress, UsualSpellingsAndRefusals) {
    EXPECT_EQ(canonicalIPv4("127.0.0.2"), "127.0.0.2");
    // Leading zeros in each part are dropped. Anything other than four decimal parts of 0..255
    // with nothing around them gives an empty string.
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
    // runPending delivers the simulated device's reply without moving the clock, so the exchange
    // ends at 0 ms elapsed.
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Answered);
    EXPECT_EQ(result->reply.size(), 25u);
    EXPECT_FALSE(client.busy());
    EXPECT_EQ(clock.elapsedMs(), 0);
}

TEST_F(HeadlessTest, WithoutAReplyTheExchangeEndsAfter300Ms) {
    // No device was added, so nothing can answer.
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    client.exchange(requests::readData(), ReplyKind::Status, [&](const ExchangeResult& r) { result = r; });
    clock.advance(299);
    EXPECT_FALSE(result);
    EXPECT_TRUE(client.busy());
    // A second exchange while the first is outstanding is refused with false.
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
    // A 25-byte copy of the query, sent from another host.
    Bytes stranger = requests::query();
    stranger.resize(25, 0);
    sendFrom("127.0.0.3", stranger);
    sendFrom("127.0.0.2", requests::query());   // the request itself, as a device on our address would see it
    sendFrom("127.0.0.2", bytesOf("garbage without the magic, long enough"));
    // 100 ms is within the 300 ms wait, so none of the three datagrams may have ended the
    // exchange.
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
    // The wrong-length fault answers 1031 bytes, one short of the status size.
    ExchangeResult r = run([&](DeviceClient::Done d) { client.exchange(requests::readData(), ReplyKind::Status, d); });
    EXPECT_EQ(r.outcome, Outcome::WrongSize);
    EXPECT_EQ(r.reply.size(), 1031u);

    // With sends failing, the error text comes back as the detail and the client is free again.
    network.failSends = "network is unreachable";
    r = run([&](DeviceClient::Done d) { client.exchange(requests::query(), ReplyKind::Identification, d); });
    EXPECT_EQ(r.outcome, Outcome::SendFailed);
    EXPECT_EQ(r.detail, "network is unreachable");
    EXPECT_FALSE(client.busy());
}

TEST_F(HeadlessTest, AnIpControllersOwnReplyAnswersOnlyItsOwnRequestForm) {
    DeviceClient client(link, clock, "127.0.0.2");
    std::optional<ExchangeResult> result;
    // The IP controller form of the transport-stream request; an 8-byte reply with the second
    // magic answers it.
    client.exchange(requests::doNotSendTs(3520), ReplyKind::IpControllerAnswer, [&](const ExchangeResult& r) { result = r; });
    sendFrom("127.0.0.2", bytesOf("DDToIP_ok"));
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Answered);
    // An identification reply too short for its fields, in either format, is of the wrong size.
    for (const char* reply : {"KT-Net short", "DDToIP_8"}) {
        // Both replies come back as WrongSize rather than being discarded.
        client.exchange(requests::query(), ReplyKind::Identification, [&](const ExchangeResult& r) { result = r; });
        sendFrom("127.0.0.2", bytesOf(reply));
        clock.runPending();
        EXPECT_EQ(result->outcome, Outcome::WrongSize) << reply;
    }
}

// Only the device's address and command port, while a request is outstanding: everything else is counted by why.
TEST_F(HeadlessTest, DatagramsThatAreNotTheReplyAreDiscardedByReason) {
    std::vector<std::string> discarded;
    // Records each discard reason by name, in arrival order.
    link.onDiscard = [&](Discard reason, const Datagram&) { discarded.push_back(discardName(reason)); };
    std::string error;
    ASSERT_TRUE(link.open(&error)) << error;
    DeviceClient client(link, clock, "127.0.0.2");
    const Bytes reply = frame("KT-Net", 1032);
    // Nothing has been asked yet, so this reply is discarded as late.
    sendFrom("127.0.0.2", reply);  // nothing asked yet
    clock.runPending();
    std::optional<ExchangeResult> result;
    client.exchange(requests::readData(), ReplyKind::Status, [&](const ExchangeResult& r) { result = r; });
    sendFrom("127.0.0.2", reply, kPort + 1);     // the device's address, another port
    sendFrom("127.0.0.3", reply);                 // another host
    sendFrom("127.0.0.2", bytesOf("no magic at all, but from the device"));
    clock.advance(10);
    EXPECT_FALSE(result);
    // The request comes back too (nobody is on 127.0.0.2): it is not the device's either.
    EXPECT_EQ(discarded, (std::vector<std::string>{"late", "source", "source", "source", "magic"}));

    // 9000 bytes exceed the receive buffer, so the exchange ends as WrongSize and the discard
    // reason is size.
    sendFrom("127.0.0.2", frame("KT-Net", 9000));  // more than the receive buffer holds
    clock.runPending();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::WrongSize);
    EXPECT_EQ(failureText(*result, "read", "127.0.0.2:56922"), "read: reply of wrong size from 127.0.0.2:56922 (9000 bytes)");
    EXPECT_EQ(discarded.back(), "size");
    // After the exchange has ended, the same valid reply is discarded as late.
    sendFrom("127.0.0.2", reply);  // the exchange is over
    clock.runPending();
    EXPECT_EQ(discarded.back(), "late");
}

TEST_F(HeadlessTest, ClientsOnOnePortEachGetTheirOwnDevicesReply) {
    sim::SimConfig a, b;
    a.identity.serial = 11;
    b.identity.serial = 22;
    addDevice("127.0.0.2", a);
    addDevice("127.0.0.3", b);
    // Both clients share one link; each reply is matched to its client by the device address, so
    // serials 11 and 22 reach the right one.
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
