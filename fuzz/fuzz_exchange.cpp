// The receive path and the exchange: one request open in any state, then datagrams from the device, from another
// port of its address, from another host and from the device's address written another way, with time passing
// between them so that the response timers act on what was taken (identification, status pages, programming).
#include "FuzzCommon.h"

#include "link/DeviceLink.h"
#include "link/Exchange.h"

#include <array>

namespace vm {
namespace {

constexpr const char* kDevice = "127.0.0.2";
constexpr int kStates = static_cast<int>(ExchangeState::EnableOff) + 1;

// The states a request may be open in, picked by the input's first byte.
constexpr std::array<ExchangeState, kStates> kOpen{
    ExchangeState::Idle,           ExchangeState::Reset,           ExchangeState::Query,
    ExchangeState::SetOutputStep1, ExchangeState::SetOutputStep2,  ExchangeState::TransportStreamOff,
    ExchangeState::StoreOutputSelector, ExchangeState::ReadRequested, ExchangeState::StatusArrived,
    ExchangeState::EnableOn,       ExchangeState::LoadData,        ExchangeState::EnableOff};

// The states whose request waits for a reply: all but the idle link, the reset (the device restarts without
// answering) and a status request whose reply is already in.
bool expectsReply(ExchangeState s) {
    return s != ExchangeState::Idle && s != ExchangeState::Reset && s != ExchangeState::StatusArrived;
}

struct Exchange {
    Exchange() : t(fuzz::program()), app(t.app) {
        app.link.deviceAddress = kDevice;
        const std::uint16_t port = app.link.commandPort;
        const std::pair<const char*, std::uint16_t> where[] = {
            {kDevice, port}, {kDevice, static_cast<std::uint16_t>(port + 1)}, {"127.0.0.3", port},
            {"127.000.000.002", port}};
        for (const auto& [address, p] : where) {
            peers.push_back(t.env.network.createSocket());
            std::string error;
            if (!peers.back()->bind(address, p, &error)) fuzz::fail("peer bind: " + error);
        }
    }

    void reset() {
        app.link.generalTimer().setEnabled(false);
        app.link.readingTimer().setEnabled(false);
        app.link.deactivate();
        app.link.forgetReply();
        app.link.setState(ExchangeState::Idle);
        app.link.pendingAddress.clear();
        app.model["FormQ"].setEnabled(true);
        t.env.network.sent.clear();
    }

    // What a request handler does: the exchange of the state begins (request sent, its timer armed). With no
    // request open the link is left in any state the input names, with nothing sent.
    void open(ExchangeState state, std::uint8_t otherState) {
        switch (state) {
        case ExchangeState::Idle:
            app.link.setState(static_cast<ExchangeState>(otherState % kStates));
            return;
        case ExchangeState::Reset:
            app.link.begin(state);
            app.link.deactivate();  // no reply to a reset is ever received
            return;
        case ExchangeState::StatusArrived:
            // A status request whose reply is in: the reading timer fires soon.
            app.link.begin(ExchangeState::ReadRequested);
            app.link.setState(state);
            app.link.readingTimer().setInterval(timing::kReplyDelayMs);
            return;
        default:
            app.link.begin(state);
        }
    }

    test::TestApp& t;
    App& app;
    std::vector<std::unique_ptr<DatagramSocket>> peers;  // the device, another port, another host, the device again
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
    app.reading.statusDisplayEnabled = (pick & 0x80) != 0;
    x.open(kOpen[pick % kOpen.size()], in.byte());

    for (int n = 0; n < 8 && in.left() > 0; ++n) {
        const std::uint8_t how = in.byte();
        const std::size_t from = how & 3;
        x.t.advance((how >> 2) * 5);
        const Bytes datagram = in.bytes(in.u16() % (kMaxDatagramSize + 1));

        const std::size_t lengthBefore = app.link.replyLength();
        const std::size_t bufferBefore = app.link.reply().size();
        const ExchangeState stateBefore = app.link.state();
        const bool listening = app.link.active();
        const bool sentToDevice = app.link.pendingAddress == kDevice;
        std::string error;
        x.peers[from]->sendTo(datagram, "127.0.0.1", app.link.commandPort, &error);
        x.t.env.clock.runPending();

        fuzz::check(app.link.reply().size() >= std::max(bufferBefore, DeviceLink::kReplyBufferSize),
                    "the reply buffer shrank");
        fuzz::check(app.link.replyLength() <= app.link.reply().size(), "the reply length past the buffer's end");
        // The device's address, however written, from its command port is the device; another port of its
        // address or 127.0.0.3 is not.
        const bool taken =
            (from == 0 || from == 3) && listening && sentToDevice && hasMagic(datagram) && expectsReply(stateBefore);
        if (!taken) {
            fuzz::check(app.link.replyLength() == lengthBefore && app.link.state() == stateBefore,
                        "a datagram that is not the reply changed the exchange (from peer " + std::to_string(from) +
                            ", state " + std::to_string(static_cast<int>(stateBefore)) + ")");
            continue;
        }
        fuzz::check(app.link.replyLength() == datagram.size() &&
                        std::equal(datagram.begin(), datagram.end(), app.link.reply().begin()),
                    "the reply was not taken whole");
        const ExchangeState expectedAfter =
            stateBefore == ExchangeState::ReadRequested ? ExchangeState::StatusArrived : stateBefore;
        fuzz::check(app.link.state() == expectedAfter, "a reply moved the exchange to an unexpected state");
    }

    // Every timer closes its transaction: a multi-step exchange ends with its last step or without an answer.
    x.t.advance(6000);
    fuzz::check(!app.link.generalTimer().enabled() && !app.link.readingTimer().enabled(),
                "a response timer still armed at the end");
    return 0;
}
