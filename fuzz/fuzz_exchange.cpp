// The receive path and the exchange: one request open in any state, then datagrams from the device, from the
// device's other port, from another host and from the device's address written another way, with time passing
// between them so that the response timers act on what was taken (identification, status pages, programming).
#include "FuzzCommon.h"

#include "link/Requests.h"
#include "link/Transaction.h"

#include <array>

namespace vm {
namespace {

constexpr const char* kDevice = "127.0.0.2";

struct OpenRequest {
    int state;
    Bytes (*request)();
    bool responseTimer;  // Timer1; Timer4 otherwise
    int ms;
};
const std::array<OpenRequest, 12> kRequests{{
    {0, nullptr, true, 0},
    {1, [] { return requests::reset(3460); }, true, 5000},
    {10, requests::query, true, 300},
    {20, [] { return requests::setOutputStep1(1); }, true, 300},
    {21, [] { return requests::setOutputStep2(1); }, true, 300},
    {30, [] { return requests::doNotSendTs(3460); }, true, 300},
    {40, requests::storeOutputSelector, true, 300},
    {100, requests::readData, false, 300},
    {101, requests::readData, false, 20},
    {200, requests::enableOn, false, 300},
    {210, requests::loadDataHeader, false, 300},
    {220, requests::enableOff, false, 300},
}};

struct Exchange {
    Exchange() : t(fuzz::program()), app(t.app) {
        app.DeviceAddress = kDevice;
        const std::uint16_t port = app.CommandPort;
        const std::pair<const char*, std::uint16_t> where[] = {
            {kDevice, port}, {kDevice, static_cast<std::uint16_t>(port + 1)}, {"127.0.0.3", port},
            {"127.000.000.002", static_cast<std::uint16_t>(port + 2)}};
        for (const auto& [address, p] : where) {
            peers.push_back(t.env.network.createSocket());
            std::string error;
            if (!peers.back()->bind(address, p, &error)) fuzz::fail("peer bind: " + error);
        }
    }

    void reset() {
        app.Timer1->setEnabled(false);
        app.Timer4->setEnabled(false);
        app.Socket.deactivate();
        app.Socket.RxLength = 0;
        app.CommState = 0;
        app.model["FormQ"].setEnabled(true);
        t.env.network.sent.clear();
    }

    // What a request handler does: state, RxLength, TxMessage, send, arm its closing timer.
    void open(const OpenRequest& r, int otherState) {
        app.CommState = r.request ? r.state : otherState;
        if (!r.request) return;
        app.Socket.RxLength = 0;
        app.Socket.TxMessage = r.request();
        sendTxMessage(app);
        if (r.state == 1) app.Socket.deactivate();  // no reply to a reset is ever received
        arm(r.responseTimer ? *app.Timer1 : *app.Timer4, r.ms);
    }

    test::TestApp& t;
    App& app;
    std::vector<std::unique_ptr<DatagramSocket>> peers;  // the device, its other port, another host, the device again
};

bool hasMagic(const Bytes& d) { return d.size() >= 6 && std::equal(d.begin(), d.begin() + 6, "KT-Net"); }

}  // namespace
}  // namespace vm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    static Exchange x;
    App& app = x.app;
    fuzz::Input in(data, size);
    x.reset();

    const std::uint8_t pick = in.byte();
    app.StatusDisplayEnabled = (pick & 0x80) != 0;
    x.open(kRequests[pick % kRequests.size()], in.byte());

    for (int n = 0; n < 8 && in.left() > 0; ++n) {
        const std::uint8_t how = in.byte();
        const std::size_t from = how & 3;
        x.t.advance((how >> 2) * 5);
        const Bytes datagram = in.bytes(in.u16() % (kMaxDatagramSize + 1));

        const std::size_t lengthBefore = app.Socket.RxLength;
        const int stateBefore = app.CommState;
        const bool listening = app.Socket.active();
        std::string error;
        x.peers[from]->sendTo(datagram, "127.0.0.1", app.CommandPort, &error);
        x.t.env.clock.runPending();

        fuzz::check(app.Socket.RxBuffer.size() >= SocketModule::kRxBufferSize, "RxBuffer shrank");
        fuzz::check(app.Socket.RxLength <= app.Socket.RxBuffer.size(), "RxLength past the end of RxBuffer");
        // The device's address, however written and from whichever port, is the device; 127.0.0.3 is not.
        const bool taken = from != 2 && listening && hasMagic(datagram) && SocketModule::expectsReply(stateBefore);
        if (!taken) {
            fuzz::check(app.Socket.RxLength == lengthBefore && app.CommState == stateBefore,
                        "a datagram that is not the reply changed the exchange (from peer " + std::to_string(from) +
                            ", state " + std::to_string(stateBefore) + ")");
            continue;
        }
        fuzz::check(app.Socket.RxLength == datagram.size() &&
                        std::equal(datagram.begin(), datagram.end(), app.Socket.RxBuffer.begin()),
                    "the reply was not taken whole");
    }

    // Every timer closes its transaction: a multi-step exchange ends with its last step or without an answer.
    x.t.advance(6000);
    fuzz::check(!app.Timer1->enabled() && !app.Timer4->enabled(), "a response timer still armed at the end");
    return 0;
}
