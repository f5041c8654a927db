// A short KT-Net session written as a pcap file: the program's requests from the request builders and the
// simulated device's replies, exchanged in memory, with synthetic IPv4/UDP headers (127.0.0.1 <-> 127.0.0.2).
// The dissector test reads it with tshark; tests/data/ktnet-session.pcap is a copy of what this writes.
#pragma once

#include "platform/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vm::test {

struct CapturedDatagram {
    Bytes data;
    std::string fromAddress;
    std::uint16_t fromPort = 0;
    std::string toAddress;
    std::uint16_t toPort = 0;
};

// The values the session is built from, for the checks of the decoded capture.
namespace session {
constexpr const char* kProgramAddress = "127.0.0.1";
constexpr const char* kDeviceAddress = "127.0.0.2";
constexpr std::uint16_t kPort = 56922;
constexpr int kTypeCode = 3461;
constexpr int kSerial = 4321;
constexpr int kVersionMajor = 2, kVersionMinor = 7;
constexpr std::uint8_t kOutput = 4;  // Out 3, chosen with the set-output steps

// The demodulators: QPSK, S2, QPSK, S2; the fourth S2 board receives nothing.
constexpr int kNoSignalSlot = 4;

// Programmed with Load Data: channel 1 (QPSK) and channel 2 (S2).
constexpr const char* kQpskRecordName = "Capture QPSK";
constexpr int kQpskRecordIf = 1178, kQpskRecordSymbolRate = 27500, kQpskRecordLnb = 10600, kQpskRecordFec = 2;
constexpr const char* kS2RecordName = "Capture S2";
constexpr int kS2RecordInput = 11362, kS2RecordLnb = 10600, kS2RecordIf = 762, kS2RecordSymbolRate = 22000;
}  // namespace session

// The whole session, datagram by datagram in the order they were sent.
std::vector<CapturedDatagram> recordSession();
// The 1032-byte status reply of the session (the same bytes as in recordSession()).
Bytes sessionStatusReply();
// A pcap file (IPv4 link type) of the datagrams, with fixed time stamps.
Bytes pcapOf(const std::vector<CapturedDatagram>& datagrams);

}  // namespace vm::test
