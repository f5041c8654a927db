// One request, one reply with a device over UDP, for the headless programs: a shared local port per device
// port, a 300 ms response timeout per exchange, and a reply taken only from the device's address and command port
// while its request is outstanding.
#pragma once

#include "link/Exchange.h"
#include "link/ReplyCheck.h"
#include "platform/Bytes.h"
#include "platform/DatagramSocket.h"
#include "platform/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm::headless {

inline constexpr int kResponseTimeoutMs = timing::kResponseMs;
using replies::canonicalIPv4;
using replies::hasDeviceMagic;
using replies::ReplyKind;
using replies::rightReply;

// How an exchange ended.
enum class Outcome { Answered, NoAnswer, WrongSize, SendFailed };

// Why a datagram on the device port was not taken as a reply (the exporter's `reason` label).
enum class Discard {
    Source,  // not from the address and command port of a device asked
    Late,    // from the device, but no request of it was outstanding (or it waited from before the request)
    Magic,   // not the device's protocol
    Size,    // the reply, of a size its request does not take
};
const char* discardName(Discard reason);  // "source", "late", "magic", "size"

struct ExchangeResult {
    Outcome outcome = Outcome::NoAnswer;
    Bytes reply;         // the datagram as received, also when its size is wrong
    std::string detail;  // the send error
    bool ok() const { return outcome == Outcome::Answered; }
};

class DeviceClient;

// One UDP socket on the device port, bound on all addresses with address sharing (the device answers to the
// port it was sent from), handing each datagram to the client whose device sent it.
class Link {
public:
    Link(Network& network, std::uint16_t port);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool open(std::string* error);
    // For a link to one device: the system hands its replies to this link even while other programs share the
    // port, and nothing else reaches it.
    bool restrictTo(const std::string& address, std::string* error);
    std::uint16_t port() const { return port_; }
    bool send(const Bytes& data, const std::string& address, std::string* error);

    // Each datagram not taken as a reply, with why.
    std::function<void(Discard, const Datagram&)> onDiscard;

private:
    friend class DeviceClient;
    void attach(DeviceClient* client);
    void detach(DeviceClient* client);
    void route(const Datagram& datagram);
    void deliverPending();
    void discard(Discard reason, const Datagram& datagram);

    std::unique_ptr<DatagramSocket> socket_;
    std::uint16_t port_;
    std::vector<DeviceClient*> clients_;
};

// Exchanges with one device, one at a time.
class DeviceClient {
public:
    DeviceClient(Link& link, TimerFactory& timers, std::string address, int timeoutMs = kResponseTimeoutMs);
    ~DeviceClient();
    DeviceClient(const DeviceClient&) = delete;
    DeviceClient& operator=(const DeviceClient&) = delete;

    using Done = std::function<void(const ExchangeResult&)>;
    // Sends `request` and calls `done` once: with the first reply of the device, after the timeout without one,
    // or at once when the send fails or no reply is awaited. A client that is busy refuses (returns false).
    bool exchange(Bytes request, ReplyKind expect, Done done);
    bool busy() const { return busy_; }
    const std::string& address() const { return address_; }

private:
    friend class Link;
    // Ends the exchange with the datagram: answered, or of the wrong size (false then).
    bool take(const Datagram& datagram);
    void finish(ExchangeResult result);

    Link& link_;
    std::string address_;
    std::unique_ptr<Timer> timer_;
    bool busy_ = false;
    ReplyKind expect_ = ReplyKind::Nothing;
    Bytes request_;
    Done done_;
};

}  // namespace vm::headless
