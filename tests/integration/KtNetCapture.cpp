/*
 * Builds a KT-Net capture in memory. recordSession starts a simulator on a fake network driven by
 * a virtual clock, sends it a fixed series of requests from a fake socket, and collects every
 * datagram the network carried, in both directions and in order. The load-data request carries
 * programming records built by a TestApp, so its payload is what the program itself produces.
 * pcapOf wraps each datagram in hand-made IPv4 and UDP headers and writes it with synthetic time
 * stamps into a classic pcap file. sessionStatusReply picks the full status reply out of a fresh
 * recording.
 */
#include "KtNetCapture.h"

#include "channel/ProgramRecord.h"
#include "link/Requests.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/VirtualClock.h"
#include "sim/Simulator.h"
#include "support/TestApp.h"
#include "control/ChannelOps.h"
#include "control/ProgrammingControls.h"
#include "control/ViewSwitch.h"

#include <stdexcept>

namespace vm::test {
namespace {

// Four programming records as the program builds them: channel 1 QPSK to program and store, channel 2 S2 to
// program, channels 3 (QPSK) and 4 (S2) read-only.
Bytes programBuffer() {
    // The records come from a throwaway app in its own temporary folder. Only the first 1000 bytes
    // of its programming buffer, which hold the four records, are copied out before the app and
    // folder go away.
    TempFolder dir;
    TestApp t(dir.path());
    t.app.start();
    const Family families[] = {Family::Qpsk, Family::S2, Family::Qpsk, Family::S2};
    for (int ch = 1; ch <= 4; ++ch) t.app.view.showFamily(ch, families[ch - 1]);

    using namespace session;
    // Memory slot 0 of channels 1 and 2 gets the session constants, so the decoded capture can be
    // checked against the same values. setMemoryIndex then points both panels at that slot.
    t.app.state.channels.at(1, 0) = {kQpskRecordName, 2, kQpskRecordLnb, kQpskRecordLnb + kQpskRecordIf, kQpskRecordIf,
                               kQpskRecordSymbolRate, kQpskRecordFec, 0};
    t.app.state.channels.at(2, 0) = {kS2RecordName, 2, kS2RecordLnb, kS2RecordInput, kS2RecordIf, kS2RecordSymbolRate, 0, 0};
    ChannelPanel& qpsk = t.app.window.qpsk(1);
    ChannelPanel& s2 = t.app.window.s2(2);
    t.app.panels.setMemoryIndex(1, Family::Qpsk, 0);
    t.app.panels.setMemoryIndex(2, Family::S2, 0);
    // Both panels must be in programming mode before the records are built. A refused click
    // throws, so the session is never recorded with an unprogrammed buffer.
    for (ChannelPanel* p : {&qpsk, &s2}) {
        if (!t.app.model.userClick(p->programming->name())) throw std::runtime_error("no programming mode");
    }
    // Only channel 1 is flagged for storing. buildRecords comes after every setting above so that
    // all of them are in the buffer it fills.
    t.app.programming.storeRequested(1, Family::Qpsk) = true;
    t.app.programming.buildRecords();
    return Bytes(t.app.programming.buffer().begin(), t.app.programming.buffer().begin() + 1000);
}

// Big-endian, as the IPv4 and UDP headers need: 0x1234 appends 0x12, then 0x34.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// Little-endian, the byte order of every pcap header and record field written here: 65535 becomes
// FF FF 00 00.
void putLe32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putAddress(Bytes& b, const std::string& dotted) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = dotted.find('.', start);
        b.push_back(static_cast<std::uint8_t>(std::stoi(dotted.substr(start, dot - start))));
        start = dot + 1;
    }
}

// An IPv4 header with its checksum and a UDP header without one, then the payload.
Bytes ipPacket(const CapturedDatagram& d, std::uint16_t id) {
    Bytes p;
    // Version 4 with a five-word header, then TTL 64 and protocol 17 (UDP). The checksum field
    // stays zero while the sum is taken.
    p.push_back(0x45);
    p.push_back(0);
    put16(p, static_cast<std::uint16_t>(20 + 8 + d.data.size()));
    put16(p, id);
    put16(p, 0x4000);  // don't fragment
    p.push_back(64);
    p.push_back(17);
    put16(p, 0);
    putAddress(p, d.fromAddress);
    putAddress(p, d.toAddress);
    // One's-complement sum of the ten header words, with carries folded back in. For example, a
    // sum of 0x2A3F1 folds to 0xA3F3 and is stored complemented as 0x5C0C.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum += static_cast<std::uint32_t>((p[i] << 8) | p[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    p[10] = static_cast<std::uint8_t>(~sum >> 8);
    p[11] = static_cast<std::uint8_t>(~sum & 0xFF);
    put16(p, d.fromPort);
    put16(p, d.toPort);
    put16(p, static_cast<std::uint16_t>(8 + d.data.size()));
    // A zero UDP checksum means none was computed, which IPv4 allows.
    put16(p, 0);
    p.insert(p.end(), d.data.begin(), d.data.end());
    return p;
}

}  // namespace

std::vector<CapturedDatagram> recordSession() {
    using namespace session;
    VirtualClock clock;
    FakeNetwork network{clock};
    sim::SimConfig config;
    config.bindAddress = kDeviceAddress;
    config.port = kPort;
    config.families = {sim::SlotFamily::Qpsk, sim::SlotFamily::S2, sim::SlotFamily::Qpsk, sim::SlotFamily::S2};
    config.identity = {kTypeCode, kSerial, kVersionMajor, kVersionMinor};
    sim::Simulator device(network, clock, config);
    std::string error;
    if (!device.start(&error)) throw std::runtime_error(error);
    // Readings at the edges of the conversions: a weak QPSK signal below the end of the SNR curve, and a DVB-S2
    // QPSK 1/4 carrier locked below 0 dB C/N.
    device.device.boards[2].qpskSnrTenths = 10;
    // Boards are indexed from 0 and slots from 1. So boards[2] is the third (QPSK) slot and
    // boards[1] the second (S2) slot.
    device.device.boards[1].modcod = 1;
    device.device.boards[1].cnTenths = -15;
    device.device.boards[kNoSignalSlot - 1].signal = false;

    auto program = network.createSocket();
    if (!program->bind(kProgramAddress, kPort, &error)) throw std::runtime_error(error);
    // Each send runs the clock's pending work before returning. The device therefore deals with
    // one request before the next goes out, and network.sent keeps each reply right after its
    // request.
    const auto send = [&](const Bytes& request) {
        if (!program->sendTo(request, kDeviceAddress, kPort, &error)) throw std::runtime_error(error);
        clock.runPending();
    };

    send(requests::query());
    send(requests::setOutputStep1(kOutput));
    send(requests::setOutputStep2(kOutput));
    send(requests::storeOutputSelector());
    send(requests::readData());
    send(requests::enableOn());
    send(requests::loadData(programBuffer()));
    send(requests::enableOff());
    send(requests::doNotSendTs(kTypeCode));
    send(requests::doNotSendTs(3520));  // the IP-output form
    // A status reply one byte short.
    device.fault = {sim::FaultKind::WrongLength, sim::RequestKind::ReadData, 1};
    send(requests::readData());
    send(requests::reset(kTypeCode));
    send(requests::reset(3520));

    std::vector<CapturedDatagram> out;
    // network.sent holds both sides' datagrams, copied field by field into the capture type.
    for (const FakeNetwork::Sent& s : network.sent)
        out.push_back({s.data, s.fromAddress, s.fromPort, s.toAddress, s.toPort});
    return out;
}

Bytes sessionStatusReply() {
    // The shortened reply to the second read is 1031 bytes, so the first 1032-byte datagram from
    // the device is the reply to the first read.
    for (const CapturedDatagram& d : recordSession())
        if (d.fromAddress == session::kDeviceAddress && d.data.size() == 1032) return d.data;
    throw std::runtime_error("no status reply in the session");
}

Bytes pcapOf(const std::vector<CapturedDatagram>& datagrams) {
    constexpr std::uint32_t kStart = 1796724000;  // 2026-12-08 10:00:00 UTC
    constexpr std::uint32_t kLinkTypeIpv4 = 228;
    Bytes file;
    putLe32(file, 0xA1B2C3D4);
    file.insert(file.end(), {2, 0, 4, 0});  // version 2.4
    putLe32(file, 0);                       // time zone
    putLe32(file, 0);                       // accuracy
    putLe32(file, 65535);                   // snap length
    putLe32(file, kLinkTypeIpv4);
    // A request every 100 ms, each reply 2 ms after the datagram before it.
    std::uint64_t us = 0;
    std::uint16_t id = 1;
    for (const CapturedDatagram& d : datagrams) {
        // A program datagram moves to the next whole 100 ms, and any other follows 2 ms after the
        // previous datagram. For example, a request lands at 100000 us, its reply at 102000, and
        // the next request at 200000.
        us = d.fromAddress == session::kProgramAddress ? (us / 100000 + 1) * 100000 : us + 2000;
        const Bytes packet = ipPacket(d, id++);
        // Seconds and microseconds are split from the running count. Captured and original lengths
        // are both the whole packet, since nothing is cut.
        putLe32(file, kStart + static_cast<std::uint32_t>(us / 1000000));
        putLe32(file, static_cast<std::uint32_t>(us % 1000000));
        putLe32(file, static_cast<std::uint32_t>(packet.size()));
        putLe32(file, static_cast<std::uint32_t>(packet.size()));
        file.insert(file.end(), packet.begin(), packet.end());
    }
    return file;
}

}  // namespace vm::test
