// UDP datagram endpoint: bind with address sharing, send to an address text, receive on the GUI thread.
#pragma once

#include "platform/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vm {

struct Datagram {
    Bytes data;
    std::string sourceAddress;  // dotted IPv4 text
    std::uint16_t sourcePort = 0;
    // The length of a datagram longer than kMaxDatagramSize, whose data is then cut to that size; 0 otherwise.
    std::size_t oversizeLength = 0;
};

class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;
    // Binds the local address (empty text = all IPv4 addresses) and port with
    // address sharing. Binding a bound socket changes nothing and succeeds.
    virtual bool bind(const std::string& localAddress, std::uint16_t port, std::string* error) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    virtual std::uint16_t localPort() const = 0;
    // Sends one datagram; the address text must be a dotted IPv4 address.
    virtual bool sendTo(const Bytes& data, const std::string& address, std::uint16_t port,
                        std::string* error) = 0;

    // Takes datagrams from this peer only, and ahead of every socket that shares the port without such a peer:
    // of several programs on one port at once, each gets its own device's replies. A socket without it takes
    // anything sent to the port, from any sender (and reports what is not a reply).
    virtual bool restrictToPeer(const std::string& address, std::uint16_t port, std::string* error) {
        (void)address, (void)port, (void)error;
        return true;
    }

    // Drops the datagrams that arrived but have not been handed on yet; returns how many there were.
    virtual int discardPending() { return 0; }
    // Hands the datagrams that arrived but have not been handed on yet to onDatagram now; returns how many.
    virtual int deliverPending() { return 0; }

    // Called on the GUI thread for each received datagram, also one longer than kMaxDatagramSize (cut, with
    // its length in oversizeLength).
    std::function<void(const Datagram&)> onDatagram;
};

class Network {
public:
    virtual ~Network() = default;
    virtual std::unique_ptr<DatagramSocket> createSocket() = 0;
};

// The command socket's receive buffer: a longer datagram is delivered cut, marked with its length.
constexpr std::size_t kMaxDatagramSize = 8192;

}  // namespace vm
