/*
 * Adapts a Qt UDP socket to the program's DatagramSocket interface, and QtNetwork::createSocket
 * makes one per call. Received datagrams arrive through Qt's readyRead signal, or through
 * deliverPending when the caller polls. readAll turns each one into a Datagram, cut to
 * kMaxDatagramSize and carrying the sender as text, and hands it to onDatagram. Every send is
 * first checked against the creating QtNetwork's allowSend, which the socket reads through a
 * reference. Peer restriction, discarding and on-demand delivery act only in BoundState, which
 * restrictToPeer keeps by calling the system connect on the descriptor.
 */
#include "platform/qt/QtPlatform.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vm {
namespace {

class QtDatagramSocket : public DatagramSocket {
public:
    explicit QtDatagramSocket(const QtNetwork& net) : net_(net) {
        // Datagrams go straight to the device: without this every bind asks the system for a proxy.
        socket_.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] { readAll(); });
    }
    bool bind(const std::string& localAddress, std::uint16_t port, std::string* error) override {
        // A second bind on a bound socket succeeds at once and keeps the first address and port.
        if (socket_.state() == QAbstractSocket::BoundState) return true;
        // An empty address binds every IPv4 interface; text that is not an address literal gives a
        // null address.
        QHostAddress addr = localAddress.empty() ? QHostAddress(QHostAddress::AnyIPv4)
                                                 : QHostAddress(QString::fromStdString(localAddress));
        if (addr.isNull()) {
            if (error) *error = "invalid local address";
            return false;
        }
        // Address sharing lets other sockets bind the same port; port 0 lets the system pick one,
        // which localPort then reports.
        if (!socket_.bind(addr, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            if (error) *error = socket_.errorString().toStdString();
            return false;
        }
        return true;
    }
    void close() override { socket_.close(); }
    // The system's own connect() on the bound socket: Qt's would leave BoundState, in which alone it reads
    // datagrams with their sender.
    bool restrictToPeer(const std::string& address, std::uint16_t port, std::string* error) override {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        if (socket_.state() != QAbstractSocket::BoundState || ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1 ||
            ::connect(static_cast<int>(socket_.socketDescriptor()), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
            // The message is chosen after the fact: "not bound" when the state test failed, else
            // the system error text.
            if (error) *error = socket_.state() != QAbstractSocket::BoundState ? "not bound" : std::strerror(errno);
            return false;
        }
        return true;
    }
    int discardPending() override {
        int n = 0;
        while (socket_.state() == QAbstractSocket::BoundState && socket_.hasPendingDatagrams()) {
            // A maximum size of 0 reads none of the payload, so each queued datagram is dropped
            // without reaching onDatagram.
            socket_.receiveDatagram(0);
            ++n;
        }
        return n;
    }
    int deliverPending() override { return socket_.state() == QAbstractSocket::BoundState ? readAll() : 0; }
    bool isBound() const override { return socket_.state() == QAbstractSocket::BoundState; }
    std::uint16_t localPort() const override { return socket_.localPort(); }
    bool sendTo(const Bytes& data, const std::string& address, std::uint16_t port, std::string* error) override {
        QHostAddress to(QString::fromStdString(address));
        // Only IPv4 literals pass; a host name is not looked up and fails here.
        if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol) {
            if (error) *error = "host not found";
            return false;
        }
        if (net_.allowSend && !net_.allowSend(address)) {
            if (error) *error = "destination refused outside the loopback range";
            return false;
        }
        const qint64 sent = socket_.writeDatagram(reinterpret_cast<const char*>(data.data()),
                                                  static_cast<qint64>(data.size()), to, port);
        if (sent != static_cast<qint64>(data.size())) {
            if (error) *error = socket_.errorString().toStdString();
            return false;
        }
        return true;
    }

private:
    int readAll() {
        int n = 0;
        while (socket_.hasPendingDatagrams()) {
            QNetworkDatagram d = socket_.receiveDatagram(65536);
            if (!d.isValid()) break;
            ++n;
            QByteArray payload = d.data();
            if (!onDatagram) continue;
            QHostAddress from = d.senderAddress();
            bool ok = false;
            // ok is set when the sender has an IPv4 form, which is then written as dotted IPv4
            // text instead of Qt's own rendering.
            const quint32 v4 = from.toIPv4Address(&ok);
            Datagram out;
            // An overlong payload is cut to the limit, and its received length is kept in
            // oversizeLength for the handler.
            if (static_cast<std::size_t>(payload.size()) > kMaxDatagramSize) {
                out.oversizeLength = static_cast<std::size_t>(payload.size());
                payload.truncate(static_cast<qsizetype>(kMaxDatagramSize));
            }
            out.data.assign(payload.begin(), payload.end());
            out.sourceAddress = ok ? QHostAddress(v4).toString().toStdString() : from.toString().toStdString();
            out.sourcePort = static_cast<std::uint16_t>(d.senderPort());
            onDatagram(out);
            if (socket_.state() != QAbstractSocket::BoundState) break;  // the handler closed it
        }
        return n;
    }
    // A reference: the QtNetwork that created the socket must outlive it.
    const QtNetwork& net_;
    QUdpSocket socket_;
};

}  // namespace

std::unique_ptr<DatagramSocket> QtNetwork::createSocket() { return std::make_unique<QtDatagramSocket>(*this); }

bool isLoopbackAddress(const std::string& address) {
    QHostAddress a(QString::fromStdString(address));
    if (a.isNull() || a.protocol() != QAbstractSocket::IPv4Protocol) return false;
    return (a.toIPv4Address() >> 24) == 127;
}

}  // namespace vm
