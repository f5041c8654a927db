#include "headless/DeviceClient.h"

#include "device/Identity.h"
#include "link/Frames.h"

#include <algorithm>
#include <charconv>

namespace vm::headless {
namespace {

bool startsWith(const Bytes& data, std::string_view magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

bool hasDeviceMagic(const Bytes& data) {
    return startsWith(data, frames::kMagic) || startsWith(data, frames::kIpControllerMagic);
}

bool rightSize(ReplyKind kind, std::size_t size) {
    switch (kind) {
    case ReplyKind::Identification: return size >= frames::identity::kMinimumBytes;
    case ReplyKind::Status: return size == frames::kStatusReplyBytes;
    case ReplyKind::Acknowledge: return size == frames::kProgrammingAckBytes;
    case ReplyKind::Nothing: return true;
    }
    return false;
}

std::string canonicalIPv4(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', start);
        if ((part < 3) != (dot != std::string::npos)) return "";
        const std::string_view piece(text.data() + start, (dot == std::string::npos ? text.size() : dot) - start);
        if (piece.empty() || piece.size() > 3 || piece[0] < '0' || piece[0] > '9') return "";
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (ec != std::errc() || end != piece.data() + piece.size() || value > 255) return "";
        out += (part ? "." : "") + std::to_string(value);
        start = dot + 1;
    }
    return out;
}

Link::Link(Network& network, std::uint16_t port) : socket_(network.createSocket()), port_(port) {
    socket_->onDatagram = [this](const Datagram& d) { route(d); };
}

Link::~Link() {
    socket_->onDatagram = nullptr;
    socket_->close();
}

bool Link::open(std::string* error) { return socket_->bind("", port_, error); }

bool Link::send(const Bytes& data, const std::string& address, std::string* error) {
    if (!open(error)) return false;
    return socket_->sendTo(data, address, port_, error);
}

void Link::attach(DeviceClient* client) { clients_.push_back(client); }

void Link::detach(DeviceClient* client) { clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end()); }

void Link::route(const Datagram& datagram) {
    const std::string from = canonicalIPv4(datagram.sourceAddress);
    // A client may finish and start its next exchange from inside take(); walk a copy.
    const std::vector<DeviceClient*> clients = clients_;
    for (DeviceClient* c : clients)
        if (c->busy() && c->address() == from) {
            c->take(datagram);
            return;
        }
}

DeviceClient::DeviceClient(Link& link, TimerFactory& timers, std::string address, int timeoutMs)
    : link_(link), address_(canonicalIPv4(address).empty() ? address : canonicalIPv4(address)),
      timer_(timers.createTimer()) {
    timer_->setInterval(timeoutMs);
    timer_->onTimer = [this] { finish({Outcome::NoAnswer, {}, {}}); };
    link_.attach(this);
}

DeviceClient::~DeviceClient() {
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
    link_.detach(this);
}

bool DeviceClient::exchange(Bytes request, ReplyKind expect, Done done) {
    if (busy_) return false;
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

void DeviceClient::take(const Datagram& datagram) {
    // Only the device's protocol counts, and never our own request looped back (a device on our own address).
    if (!hasDeviceMagic(datagram.data) || datagram.data == request_) return;
    // The IP output controllers answer their own request forms in their own format, whose size is theirs.
    const bool ipControllerReply = expect_ == ReplyKind::Identification && startsWith(datagram.data, frames::kIpControllerMagic);
    const Outcome outcome =
        ipControllerReply || rightSize(expect_, datagram.data.size()) ? Outcome::Answered : Outcome::WrongSize;
    finish({outcome, datagram.data, {}});
}

void DeviceClient::finish(ExchangeResult result) {
    timer_->setEnabled(false);
    busy_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(result);
}

}  // namespace vm::headless
