/*
 * Decides whether a datagram counts as the device's reply. It checks the leading magic and
 * compares the source with the expected address and port, with IPv4 texts compared by value. It
 * also checks the reply size each request kind needs. Dotted addresses are parsed by hand, so
 * leading zeros are accepted.
 */
#include "link/ReplyCheck.h"

#include "link/Frames.h"

#include <algorithm>
#include <string_view>

namespace vm::replies {
namespace {

// The size is checked first, so std::equal never reads past the end of a short datagram.
bool startsWith(const Bytes& data, std::string_view magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

bool hasKtNetMagic(const Bytes& data) { return startsWith(data, frames::kMagic); }

bool hasDeviceMagic(const Bytes& data) { return hasKtNetMagic(data) || startsWith(data, frames::kIpControllerMagic); }

std::optional<std::uint32_t> ipv4Value(const std::string& text) {
    std::uint32_t value = 0;
    int parts = 0, digits = 0, part = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
            // At most three digits per part and no value above 255: "0255" fails on its fourth
            // digit and "256" on its value.
            if (++digits > 3 || part > 255) return std::nullopt;
        } else if (c == '.' && digits > 0 && parts < 3) {
            value = (value << 8) | static_cast<std::uint32_t>(part);
            ++parts;
            digits = part = 0;
        } else {
            return std::nullopt;
        }
    }
    // Catches a trailing dot ("1.2.3.") and texts with fewer than four parts, the empty text among
    // them.
    if (parts != 3 || digits == 0) return std::nullopt;
    return (value << 8) | static_cast<std::uint32_t>(part);
}

std::string canonicalIPv4(const std::string& text) {
    const std::optional<std::uint32_t> v = ipv4Value(text);
    if (!v) return "";
    return std::to_string(*v >> 24) + "." + std::to_string((*v >> 16) & 0xFF) + "." + std::to_string((*v >> 8) & 0xFF) +
           "." + std::to_string(*v & 0xFF);
}

bool sameAddress(const std::string& a, const std::string& b) {
    const auto va = ipv4Value(a), vb = ipv4Value(b);
    // A host name or other non-address text matches only the identical text.
    if (va && vb) return *va == *vb;
    return a == b;
}

bool fromDevice(const Datagram& d, const std::string& deviceAddress, std::uint16_t commandPort) {
    return d.sourcePort == commandPort && sameAddress(d.sourceAddress, deviceAddress);
}

bool rightReply(ReplyKind kind, const Bytes& reply) {
    const bool ktNet = hasKtNetMagic(reply);
    const std::size_t size = reply.size();
    switch (kind) {
    case ReplyKind::IpControllerAnswer:
        // A "DDToIP" answer is right at any size; anything else falls through to the
        // identification check.
        if (startsWith(reply, frames::kIpControllerMagic)) return true;  // their answer's size is theirs
        [[fallthrough]];
    case ReplyKind::Identification: return ktNet && size >= frames::identity::kMinimumBytes;
    case ReplyKind::Status: return ktNet && size == frames::kStatusReplyBytes;
    case ReplyKind::Acknowledge: return ktNet && size == frames::kProgrammingAckBytes;
    case ReplyKind::Nothing: return false;
    }
    // Reached only for a value outside the listed kinds.
    return false;
}

}  // namespace vm::replies
