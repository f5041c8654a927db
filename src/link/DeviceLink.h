// The link to the device: the command socket, the received reply, the exchange state and the two response timers.
// It knows no window: what a reply or silence means comes from the exchange table it is given.
#pragma once

#include "link/Exchange.h"
#include "platform/Bytes.h"
#include "platform/DatagramSocket.h"
#include "platform/Timer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class DeviceLink {
public:
    static constexpr std::size_t kReplyBufferSize = 6400;

    // Takes the two response timers (created by the caller, so that all the program's timers keep their order).
    DeviceLink(Network& network, std::unique_ptr<Timer> generalTimer, std::unique_ptr<Timer> readingTimer);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Start-up: the reply buffer and the command socket (not yet bound).
    void create();

    // The exchange table; replaces any earlier one.
    void setSteps(std::vector<ExchangeStep> steps);
    // What a timer does when it runs out while the state belongs to the other timer or to none.
    void setOutOfTurn(ResponseTimer timer, std::function<void()> onReply, std::function<void()> onSilence);
    // Called when a datagram could not be sent.
    std::function<void()> onSendFailed;
    // Called once a request is out whose reply shortens the wait: the answer is expected within moments.
    std::function<void()> onReplyExpected;
    // Called when a response timer's handling is done and neither timer waits any more.
    std::function<void()> onWaitOver;
    // Called with a line on each datagram of the device's protocol that is not taken as a reply: from another
    // address or port than the device's command port, or waiting on the socket from before a request was sent.
    std::function<void(const std::string&)> onDiscard;

    // Starts the exchange of `state`: forgets the last reply, sends the step's request and arms its timer. The
    // timer is armed even when the send failed, so that the no-answer handling follows.
    void begin(ExchangeState state);
    ExchangeState state() const { return state_; }
    void setState(ExchangeState state) { state_ = state; }

    // Binds the command socket on all addresses (address sharing); an active socket stays as it is.
    bool activate(std::string* error);
    // Stops receiving and closes the command socket.
    void deactivate();
    bool active() const;
    // Makes the command socket active and sends `datagram` to the device; false (and onSendFailed) on failure.
    bool send(const Bytes& datagram);

    // The receive path of the command socket.
    void receive(const Datagram& datagram);
    // A response timer ran out.
    void timerExpired(ResponseTimer timer);

    Timer& timer(ResponseTimer which) { return which == ResponseTimer::General ? *generalTimer_ : *readingTimer_; }
    Timer& generalTimer() { return *generalTimer_; }
    Timer& readingTimer() { return *readingTimer_; }
    const Bytes& reply() const { return reply_; }
    std::size_t replyLength() const { return replyLength_; }
    void forgetReply() { replyLength_ = 0; }
    // Keeps a datagram as the reply, as the receive path does once it has accepted it.
    void storeReply(const Bytes& datagram);
    // Zeroes the first `count` bytes of the reply buffer, growing it first if it is shorter.
    void zeroReply(std::size_t count);

    std::string deviceAddress = "10.123.13.101";
    std::uint16_t commandPort = 56922;
    // Where the last request went: only a datagram from this address can be its reply.
    std::string pendingAddress;
    // The local port of the command socket, fixed at creation.
    std::uint16_t localPort = 0;

private:
    const ExchangeStep* stepOf(ExchangeState state) const;

    struct OutOfTurn {
        std::function<void()> onReply, onSilence;
    };

    Network& network_;
    std::unique_ptr<Timer> generalTimer_;
    std::unique_ptr<Timer> readingTimer_;
    std::unique_ptr<DatagramSocket> socket_;
    std::vector<ExchangeStep> steps_;
    OutOfTurn outOfTurn_[2];
    ExchangeState state_ = ExchangeState::Idle;
    Bytes reply_;  // never shrunk
    std::size_t replyLength_ = 0;
};

// Sets the interval and enables the timer.
void arm(Timer& timer, int intervalMs);

}  // namespace vm
