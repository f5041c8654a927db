#include "headless/DeviceClient.h"

#include <algorithm>

namespace vm::headless {

const char* discardName(Discard reason) {
    switch (reason) {
    case Discard::Source: return "source";
    case Discard::Late: return "late";
    case Discard::Magic: return "magic";
    case Discard::Size: return "size";
    }
    return "late";
}

Link::Link(Network& network, std::uint16_t port) : socket_(network.createSocket()), port_(port) {
    socket_->onDatagram = [this](const Datagram& d) { route(d); };
}

Link::~Link() {
    socket_->onDatagram = nullptr;
    socket_->close();
}

bool Link::open(std::string* error) { return socket_->bind("", port_, error); }

bool Link::restrictTo(const std::string& address, std::string* error) {
    return open(error) && socket_->restrictToPeer(canonicalIPv4(address), port_, error);
}

bool Link::send(const Bytes& data, const std::string& address, std::string* error) {
    if (!open(error)) return false;
    return socket_->sendTo(data, address, port_, error);
}

void Link::deliverPending() {
    if (socket_->isBound()) socket_->deliverPending();
}

void Link::discard(Discard reason, const Datagram& datagram) {
    if (onDiscard) onDiscard(reason, datagram);
}

void Link::attach(DeviceClient* client) { clients_.push_back(client); }

void Link::detach(DeviceClient* client) { clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end()); }

void Link::route(const Datagram& datagram) {
    if (!hasDeviceMagic(datagram.data)) return discard(Discard::Magic, datagram);
    // A device answers from its command port, where it is bound; this link's port is that port.
    const std::string from = canonicalIPv4(datagram.sourceAddress);
    if (datagram.sourcePort != port_) return discard(Discard::Source, datagram);
    // A client may finish and start its next exchange from inside take(); walk a copy.
    const std::vector<DeviceClient*> clients = clients_;
    bool known = false;
    for (DeviceClient* c : clients) {
        if (c->address() != from) continue;
        known = true;
        if (!c->busy()) continue;
        if (!c->take(datagram)) discard(Discard::Size, datagram);
        return;
    }
    discard(known ? Discard::Late : Discard::Source, datagram);
}

DeviceClient::DeviceClient(Link& link, TimerFactory& timers, std::string address, int timeoutMs)
    : link_(link), address_(canonicalIPv4(address).empty() ? address : canonicalIPv4(address)),
      timer_(timers.createTimer()) {
    timer_->setInterval(timeoutMs);
    // A loop kept busy past the timeout sees the timer and the reply waiting together, the timer perhaps first:
    // what already waits on the socket is taken before the exchange counts as unanswered.
    timer_->onTimer = [this] {
        link_.deliverPending();
        if (busy_) finish({Outcome::NoAnswer, {}, {}});
    };
    link_.attach(this);
}

DeviceClient::~DeviceClient() {
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
    link_.detach(this);
}

bool DeviceClient::exchange(Bytes request, ReplyKind expect, Done done) {
    if (busy_) return false;
    // What already waits on the shared socket came before this request: replies to the other clients' requests
    // go to them, and one from this device, asked nothing yet, is discarded as late. Dropping them all instead
    // would lose the replies of the devices asked just before this one.
    link_.deliverPending();
    busy_ = true;
    expect_ = expect;
    request_ = std::move(request);
    done_ = std::move(done);
    std::string error;
    if (!link_.send(request_, address_, &error)) {
        finish({Outcome::SendFailed, {}, error.empty() ? "send failed" : error});
        return true;
    }
    if (expect == ReplyKind::Nothing) {
        finish({Outcome::Answered, {}, {}});
        return true;
    }
    timer_->setEnabled(true);
    return true;
}

bool DeviceClient::take(const Datagram& datagram) {
    // Never our own request looped back (a device on our own address): the exchange goes on.
    if (datagram.data == request_) return true;
    const bool right = !datagram.oversizeLength && rightReply(expect_, datagram.data);
    ExchangeResult result{right ? Outcome::Answered : Outcome::WrongSize, datagram.data, {}};
    if (datagram.oversizeLength) result.detail = std::to_string(datagram.oversizeLength) + " bytes";
    finish(std::move(result));
    return right;
}

void DeviceClient::finish(ExchangeResult result) {
    timer_->setEnabled(false);
    busy_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace vm::headless
