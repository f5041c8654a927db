// In-memory datagram network on virtual time: sockets bound to (address, port), delivery in order.
#pragma once

#include "platform/DatagramSocket.h"
#include "platform/fake/VirtualClock.h"

#include <string>
#include <vector>

namespace vm {

class FakeNetwork : public Network {
public:
    explicit FakeNetwork(VirtualClock& clock) : clock_(clock) {}
    std::unique_ptr<DatagramSocket> createSocket() override;

    struct Sent {
        Bytes data;
        std::string fromAddress;
        std::uint16_t fromPort = 0;
        std::string toAddress;
        std::uint16_t toPort = 0;
    };
    // Every datagram sent on this network, in order.
    std::vector<Sent> sent;
    // While set, every send fails with this error text.
    std::string failSends;
    // Delivery delay in virtual milliseconds.
    int latencyMs = 0;

    class Endpoint;  // internal

private:
    friend class Endpoint;
    void route(const Sent& d);
    VirtualClock& clock_;
    std::vector<Endpoint*> endpoints_;
    std::uint16_t nextEphemeral_ = 40000;
};

}  // namespace vm
