// Which devices a scrape may have the exporter read: the devices it was given by name or address, and addresses
// inside the networks its allow-list names. Anything else is refused before a datagram leaves.
#pragma once

#include "headless/ExporterConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::headless {

struct Cidr {
    std::uint32_t network = 0;  // host order, host bits zero
    int prefix = 32;
    bool contains(std::uint32_t address) const;
};

// "127.0.0.0/8"; an address alone is a /32. Host bits set below the prefix are refused as a likely slip.
std::optional<Cidr> parseCidr(const std::string& text, std::string* error);

class ProbeTargets {
public:
    ProbeTargets(std::vector<DeviceConfig> devices, std::vector<Cidr> allowed)
        : devices_(std::move(devices)), allowed_(std::move(allowed)) {}

    // The device a target names: a configured device by its name or its ADDR:PORT, or ADDR:PORT (ADDR alone: port
    // 56922) inside an allowed network, named by its ADDR:PORT. Nothing, with the reason, otherwise.
    std::optional<DeviceConfig> resolve(const std::string& target, std::string* error) const;

private:
    std::vector<DeviceConfig> devices_;
    std::vector<Cidr> allowed_;
};

}  // namespace vm::headless
