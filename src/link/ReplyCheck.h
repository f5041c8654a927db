// What makes a datagram the device's reply, for both exchange engines (the window's link and the headless
// client): the device's magic, the device's address and command port, and the sizes each request takes.
#pragma once

#include "platform/Bytes.h"
#include "platform/DatagramSocket.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm::replies {

// The datagram begins with "KT-Net".
bool hasKtNetMagic(const Bytes& data);
// The datagram begins with one of the device's magics: "KT-Net", or "DDToIP" of the IP output controllers.
bool hasDeviceMagic(const Bytes& data);

// A dotted IPv4 text as its 32-bit value ("127.000.0.2" is 127.0.0.2); nothing for anything else.
std::optional<std::uint32_t> ipv4Value(const std::string& text);
// The dotted text of an IPv4 address written in any of the usual ways ("127.000.0.2" -> "127.0.0.2"); empty for
// anything else.
std::string canonicalIPv4(const std::string& text);
// The same address, however written; texts that are no address compare as texts.
bool sameAddress(const std::string& a, const std::string& b);
// The device answers from its command port, where it is bound: only that address and port are the device.
bool fromDevice(const Datagram& datagram, const std::string& deviceAddress, std::uint16_t commandPort);

// What a request waits for, and which replies are right for it.
enum class ReplyKind {
    Identification,     // "KT-Net" with the identification fields: 25 bytes or more
    IpControllerAnswer, // a request in the IP output controllers' form: their "DDToIP" answer, or an identification
    Status,             // "KT-Net", exactly 1032 bytes
    Acknowledge,        // "KT-Net", exactly 25 bytes (the programming steps)
    Nothing,            // no reply comes (reset)
};
// Whether a reply (already known to carry one of the device's magics) is one the kind takes.
bool rightReply(ReplyKind kind, const Bytes& reply);

}  // namespace vm::replies
