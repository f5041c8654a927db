/*
 * Implements the test network's sockets. An Endpoint registers itself with its FakeNetwork when
 * constructed. sendTo records each datagram in sent and hands it to route, which picks the
 * receiving endpoint and posts delivery on the VirtualClock after latencyMs. Delivery therefore
 * happens only when a test advances the clock. A shared alive flag lets a posted delivery see that
 * its endpoint was destroyed in the meantime.
 */
#include "platform/fake/FakeNetwork.h"

#include <algorithm>
#include <memory>

namespace vm {
namespace {

bool isDottedIPv4(const std::string& text) {
    int parts = 0, digits = 0, value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (++digits > 3 || value > 255) return false;
        } else if (c == '.') {
            if (digits == 0) return false;
            ++parts;
            digits = value = 0;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

}  // namespace

class FakeNetwork::Endpoint : public DatagramSocket {
public:
    explicit Endpoint(FakeNetwork& net) : net_(net), alive_(std::make_shared<bool>(true)) { net_.endpoints_.push_back(this); }
    ~Endpoint() override {
        *alive_ = false;
        auto& v = net_.endpoints_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    bool bind(const std::string& localAddress, std::uint16_t port, std::string* error) override {
        if (bound_) return true;
        if (!localAddress.empty() && !isDottedIPv4(localAddress)) {
            if (error) *error = "invalid local address";
            return false;
        }
        address_ = localAddress.empty() ? "0.0.0.0" : localAddress;
        // Port 0 takes the next ephemeral port, counted up across the whole network starting from
        // 40000.
        port_ = port ? port : net_.nextEphemeral_++;
        bound_ = true;
        return true;
    }
    void close() override { bound_ = false; }
    bool isBound() const override { return bound_; }
    std::uint16_t localPort() const override { return port_; }
    bool sendTo(const Bytes& data, const std::string& address, std::uint16_t port, std::string* error) override {
        if (!net_.failSends.empty()) {
            if (error) *error = net_.failSends;
            return false;
        }
        if (!isDottedIPv4(address)) {
            if (error) *error = "host not found";
            return false;
        }
        // An unbound sender is first bound to all addresses on an ephemeral port, so the recorded
        // source port is never 0.
        if (!bound_ && !bind("", 0, error)) return false;
        // A sender bound to all addresses appears to the receiver as 127.0.0.1.
        Sent d{data, address_ == "0.0.0.0" ? "127.0.0.1" : address_, port_, address, port};
        net_.sent.push_back(d);
        net_.route(d);
        return true;
    }

    void deliver(const Sent& d) {
        if (!bound_ || !onDatagram) return;
        // A longer datagram is cut to kMaxDatagramSize, with its full length in oversizeLength;
        // for example, 9000 bytes arrive as 8192 bytes with oversizeLength 9000.
        if (d.data.size() > kMaxDatagramSize)
            onDatagram(Datagram{Bytes(d.data.begin(), d.data.begin() + kMaxDatagramSize), d.fromAddress, d.fromPort,
                                d.data.size()});
        else
            onDatagram(Datagram{d.data, d.fromAddress, d.fromPort});
    }

    std::string address_;
    std::uint16_t port_ = 0;
    bool bound_ = false;
    FakeNetwork& net_;
    std::shared_ptr<bool> alive_;
};

std::unique_ptr<DatagramSocket> FakeNetwork::createSocket() { return std::make_unique<Endpoint>(*this); }

void FakeNetwork::route(const Sent& d) {
    // A socket bound to the exact address wins over one bound to all addresses, as on a real host.
    Endpoint* target = nullptr;
    for (Endpoint* e : endpoints_) {
        // Only bound endpoints on the destination port are candidates. The first exact-address
        // match ends the search; otherwise the first all-addresses endpoint is kept.
        if (!e->bound_ || e->port_ != d.toPort) continue;
        if (e->address_ == d.toAddress) { target = e; break; }
        if (e->address_ == "0.0.0.0" && !target) target = e;
    }
    if (!target) return;
    // The weak flag, not the raw pointer, decides at delivery time whether the target still
    // exists.
    std::weak_ptr<bool> alive = target->alive_;
    clock_.post(latencyMs, [target, alive, d] {
        if (auto a = alive.lock(); a && *a) target->deliver(d);
    });
}

}  // namespace vm
