// Writes the seed corpora of the fuzz targets: real requests and the simulated device's real replies, framed as
// each target reads its input. Run once after a change of the formats: velmaren-fuzz-corpus fuzz/corpus
#include "link/Requests.h"
#include "sim/SimDevice.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using vm::Bytes;
std::filesystem::path root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// One datagram of the exchange and simulator targets: how it is sent, its length, its bytes.
Bytes chunk(std::uint8_t how, const Bytes& d) {
    return Bytes{how, static_cast<std::uint8_t>(d.size() >> 8), static_cast<std::uint8_t>(d.size())} + d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmaren-fuzz-corpus FOLDER\n";
        return 2;
    }
    root = argv[1];
    using vm::sim::SimDevice;
    using vm::sim::SlotFamily;
    namespace rq = vm::requests;
    const SimDevice mixed;  // QPSK, QPSK, S2, S2
    const SimDevice allS2({SlotFamily::S2, SlotFamily::S2, SlotFamily::S2, SlotFamily::S2});
    const Bytes status = mixed.statusReply();
    const Bytes id = mixed.identificationReply(0, 0);
    SimDevice programmer;
    const Bytes ack = programmer.handle(rq::enableOn()).reply;
    const Bytes load = rq::loadData(Bytes(1000, 0));

    // Exchange: the state picked by the first byte (index in its table, 0x80: the pages draw), then datagrams;
    // how = peer (0 the device, 2 another host) + 4 x (time before it, in 5 ms).
    seed("fuzz_exchange", "query-reply", Bytes{2, 0} + chunk(0x04, id));
    seed("fuzz_exchange", "set-output-two-steps", Bytes{3, 0} + chunk(0x04, id) + chunk(0x14, id));
    seed("fuzz_exchange", "status-reply", Bytes{0x87, 0} + chunk(0x04, status));
    seed("fuzz_exchange", "status-from-another-host", Bytes{0x87, 0} + chunk(0x02, status));
    seed("fuzz_exchange", "programming-three-acks",
         Bytes{9, 0} + chunk(0x04, ack) + chunk(0x10, ack) + chunk(0x10, ack));
    seed("fuzz_exchange", "size-error", Bytes{0x87, 0} + chunk(0x04, Bytes(status.begin(), status.end() - 1)));

    // Status: a locale byte (and for the pages a flags byte: bit n-1 = channel n QPSK, 0x10 = display off).
    for (std::uint8_t locale = 0; locale < 6; locale += 5) {
        const std::string l = std::to_string(locale);
        seed("fuzz_status_decode", "mixed-" + l, Bytes{locale} + status);
        seed("fuzz_status_decode", "all-s2-" + l, Bytes{locale} + allS2.statusReply());
        seed("fuzz_status_pages", "mixed-" + l, Bytes{locale, 0x03} + status);
        seed("fuzz_status_pages", "all-s2-" + l, Bytes{locale, 0x00} + allS2.statusReply());
    }
    seed("fuzz_status_pages", "own-locale", Bytes{0xC0, 8} + text("yyyy-M-d") + Bytes{5} + text("h:m t") +
                                                Bytes{1} + text(",") + Bytes{1} + text(".") + Bytes{0x0F} + status);

    const SimDevice ip({SlotFamily::Qpsk, SlotFamily::Qpsk, SlotFamily::S2, SlotFamily::S2},
                       vm::sim::DeviceIdentity{3520, 77, 3, 1});
    seed("fuzz_identity", "kt-3460", id);
    seed("fuzz_identity", "ip-outputs", ip.identificationReply(0x11, 0x01));
    seed("fuzz_identity", "cut-type-code", Bytes(id.begin(), id.begin() + 17));

    // Simulator: families, fault (kind + 8 x count), type code, then requests; how = time after it, in 20 ms.
    seed("fuzz_simulator", "general-controls",
         Bytes{0x0C, 0, 0x0D, 0x84} + chunk(1, rq::query()) + chunk(1, rq::setOutputStep1(2)) +
             chunk(1, rq::setOutputStep2(2)) + chunk(1, rq::storeOutputSelector()) + chunk(1, rq::doNotSendTs(3460)));
    seed("fuzz_simulator", "programming",
         Bytes{0x0C, 0, 0x0D, 0x84} + chunk(1, rq::enableOn()) + chunk(1, load) + chunk(1, rq::enableOff()) +
             chunk(1, rq::readData()));
    seed("fuzz_simulator", "reset-then-query",
         Bytes{0, 0, 0x0D, 0xC0} + chunk(1, rq::reset(3520)) + chunk(1, rq::query()));
    seed("fuzz_simulator", "late-status", Bytes{0, 2, 0x0D, 0x84} + chunk(40, rq::readData()));

    int n = 0;
    for (const char* t : {"127.0.0.2", " 127 . 0 . 0 . 2 ", "127.0.0", "1234.5.6.789", "12.5 MHz", "10 600",
                          "99999999999 kS/s", "\xC3\xA9t\xC3\xA9 channel", "\x80\xC3"})
        seed("fuzz_typed_text", "text-" + std::to_string(++n), text(t));
    return 0;
}
