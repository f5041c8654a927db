// Many devices on one device port share a socket: a reply that waits on it when another device is asked belongs
// to its own client, and only a datagram of the device asked is stale.
#include "QtLoop.h"
#include "headless/DeviceClient.h"
#include "headless/Operations.h"
#include "platform/qt/QtPlatform.h"
#include "sim/SimDevice.h"

#include <QNetworkDatagram>
#include <QThread>

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using namespace vm::headless;

TEST(SharedLink, ARepliesWaitingWhenAnotherDeviceIsAskedReachesItsClient) {
    ensureQtApplication();
    const std::uint16_t port = freeUdpPort();
    ASSERT_NE(port, 0);
    QUdpSocket deviceA, deviceB;
    ASSERT_TRUE(deviceA.bind(QHostAddress("127.0.0.2"), port, QAbstractSocket::ShareAddress));
    ASSERT_TRUE(deviceB.bind(QHostAddress("127.0.0.3"), port, QAbstractSocket::ShareAddress));
    QtNetwork network;
    QtTimerFactory timers;
    Link link(network, port);
    std::string error;
    ASSERT_TRUE(link.open(&error)) << error;
    std::vector<Discard> discarded;
    link.onDiscard = [&discarded](Discard reason, const Datagram&) { discarded.push_back(reason); };
    DeviceClient a(link, timers, "127.0.0.2"), b(link, timers, "127.0.0.3");
    std::optional<Outcome> outcomeA, outcomeB;
    readStatus(a, [&](const ExchangeResult& r, const StatusReading&) { outcomeA = r.outcome; });

    // A's device answers while the event loop is busy elsewhere: the reply waits on the link's socket ...
    sim::SimDevice simulated;
    ASSERT_TRUE(deviceA.waitForReadyRead(2000));
    const QNetworkDatagram request = deviceA.receiveDatagram();
    const QByteArray asked = request.data();
    const Bytes reply = simulated.handle(Bytes(asked.begin(), asked.end())).reply;
    deviceA.writeDatagram(reinterpret_cast<const char*>(reply.data()), static_cast<qint64>(reply.size()),
                          request.senderAddress(), static_cast<quint16>(request.senderPort()));
    QThread::msleep(50);  // the reply arrives; no event loop runs to take it
    // ... when B is asked.
    readStatus(b, [&](const ExchangeResult& r, const StatusReading&) { outcomeB = r.outcome; });
    ASSERT_TRUE(waitUntil([&] { return outcomeA && outcomeB; }, 2000));
    EXPECT_EQ(*outcomeA, Outcome::Answered);
    EXPECT_EQ(*outcomeB, Outcome::NoAnswer);  // B's device never answers
    EXPECT_TRUE(discarded.empty());
}

}  // namespace
}  // namespace vm::test
