/*
 * Parses IPv4 networks in CIDR form and decides which device a scrape target names. Addresses
 * become 32-bit host-order values read from canonicalIPv4's dotted text, and a network holds an
 * address when the address masked to the prefix equals the network. resolve tries configured names
 * first, then configured ADDR:PORT pairs, then the allowed networks.
 */
#include "headless/ProbeTargets.h"

#include "headless/DeviceClient.h"
#include "headless/SettingsFile.h"

#include <charconv>

namespace vm::headless {
namespace {

std::optional<std::uint32_t> ipv4Of(const std::string& text) {
    const std::string canonical = canonicalIPv4(text);
    if (canonical.empty()) return std::nullopt;
    std::uint32_t value = 0;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = canonical.find('.', start);
        unsigned octet = 0;
        std::from_chars(canonical.data() + start, canonical.data() + (dot == std::string::npos ? canonical.size() : dot), octet);
        value = value << 8 | octet;
        start = dot + 1;
    }
    return value;
}

// Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. Example: prefix 24
// gives 0xFFFFFF00.
std::uint32_t maskOf(int prefix) { return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix); }

}  // namespace

bool Cidr::contains(std::uint32_t address) const { return (address & maskOf(prefix)) == network; }

std::optional<Cidr> parseCidr(const std::string& text, std::string* error) {
    const std::size_t slash = text.find('/');
    // Without a slash, substr(0, npos) is the whole text, and the prefix stays 32.
    const auto address = ipv4Of(text.substr(0, slash));
    int prefix = 32;
    if (slash != std::string::npos) {
        const std::string bits = text.substr(slash + 1);
        const auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
        if (bits.empty() || ec != std::errc() || end != bits.data() + bits.size() || prefix < 0 || prefix > 32) {
            if (error) *error = "'" + text + "' has no prefix length 0..32";
            return std::nullopt;
        }
    }
    if (!address) {
        if (error) *error = "'" + text + "' is no IPv4 network (ADDR/BITS)";
        return std::nullopt;
    }
    if ((*address & ~maskOf(prefix)) != 0) {
        if (error) *error = "'" + text + "' has host bits set; the network is " + text.substr(0, slash) + " with them cleared";
        return std::nullopt;
    }
    return Cidr{*address, prefix};
}

std::optional<DeviceConfig> ProbeTargets::resolve(const std::string& target, std::string* error) const {
    for (const DeviceConfig& d : devices_)
        if (d.name == target) return d;
    // The last colon splits address from port.
    const std::size_t colon = target.rfind(':');
    std::optional<HostPort> where;
    if (colon == std::string::npos) {
        // A bare address gets the default command port.
        if (!canonicalIPv4(target).empty()) where = HostPort{canonicalIPv4(target), kDefaultCommandPort};
    } else {
        where = parseHostPort(target, nullptr);
        // Port 0 is refused as if the text did not parse.
        if (where && where->port == 0) where.reset();
    }
    if (!where) {
        if (error) *error = "target '" + target + "' is neither a device's name nor ADDR:PORT";
        return std::nullopt;
    }
    for (const DeviceConfig& d : devices_)
        if (d.address == where->address && d.port == where->port) return d;
    // Allowed networks are tried only when no configured device matched, so a configured device
    // keeps its own name.
    const std::uint32_t address = *ipv4Of(where->address);
    for (const Cidr& network : allowed_)
        if (network.contains(address))
            return DeviceConfig{where->address + ":" + std::to_string(where->port), where->address, where->port};
    if (error) *error = "target '" + target + "' is not in the device list nor in an allowed network";
    return std::nullopt;
}

}  // namespace vm::headless
