// The simulator's request handling: any datagrams, with any fault it can play, answered over the in-memory
// network. Every reply goes back to the sender, and the counters add up.
#include "FuzzCommon.h"

#include "platform/fake/FakeNetwork.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Simulator.h"

namespace {

constexpr std::uint16_t kPort = 50123;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    // A network of its own per input: nothing outlives the input, so the leak check stays quiet and cheap.
    VirtualClock clock;
    FakeNetwork network(clock);
    fuzz::Input in(data, size);

    sim::SimConfig config;
    config.port = kPort;
    const std::uint8_t setup = in.byte();
    for (std::size_t i = 0; i < 4; ++i)
        config.families[i] = (setup >> i) & 1 ? sim::SlotFamily::S2 : sim::SlotFamily::Qpsk;
    const std::uint8_t fault = in.byte();
    config.fault.kind = static_cast<sim::FaultKind>(fault % 7);
    config.fault.count = (fault >> 3) % 4 - 1;
    if (fault & 0x80) config.fault.only = static_cast<sim::RequestKind>(in.byte() % sim::kRequestKinds);
    config.identity.typeCode = in.u16();

    sim::Simulator sim(network, clock, config);
    int logLines = 0;
    sim.log = [&logLines](const std::string&) { ++logLines; };
    std::string error;
    if (!sim.start(&error)) fuzz::fail("simulator start: " + error);

    auto client = network.createSocket();
    if (!client->bind("127.0.0.1", 0, &error)) fuzz::fail("client bind: " + error);
    int replies = 0;
    client->onDatagram = [&](const Datagram& d) {
        ++replies;
        fuzz::check(d.sourceAddress == "127.0.0.2", "a reply from " + d.sourceAddress);
        fuzz::check(d.sourcePort == kPort || config.fault.kind == sim::FaultKind::OtherPort,
                    "a reply from port " + std::to_string(d.sourcePort));
        if (config.fault.kind == sim::FaultKind::None)
            fuzz::check(d.data.size() >= frames::identity::kMinimumBytes, "a reply shorter than 25 bytes");
    };

    int sent = 0;
    for (int n = 0; n < 8 && in.left() > 0; ++n) {
        const std::uint8_t how = in.byte();
        const Bytes request = in.bytes(in.u16() % 1200);
        client->sendTo(request, "127.0.0.2", kPort, &error);
        ++sent;
        clock.advance((how & 0x3F) * 20);
    }
    clock.advance(4000);  // late replies, and the silence after a reset

    fuzz::check(sim.counters.datagrams == sent, "the simulator counted " + std::to_string(sim.counters.datagrams) +
                                                    " datagrams of " + std::to_string(sent));
    fuzz::check(sim.counters.replies == replies, "replies counted and received differ");
    fuzz::check(sim.counters.replies <= 2 * sent, "more than two replies a request");
    return 0;
}
