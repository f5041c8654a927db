// The exporter's devices and switches as text: NAME=ADDR:PORT items, a config file of them, ADDR:PORT to listen on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::headless {

struct DeviceConfig {
    std::string name;      // the `device` label: letters, digits, '_', '-', '.'
    std::string address;   // dotted IPv4
    std::uint16_t port = 0;
};

struct HostPort {
    std::string address;
    std::uint16_t port = 0;
};

// "rack1=10.1.2.3:56922"; nothing, with the reason, for anything else.
std::optional<DeviceConfig> parseDeviceEntry(const std::string& text, std::string* error);
// One device entry a line; blank lines and lines starting with '#' are skipped. Errors name the line.
std::optional<std::vector<DeviceConfig>> parseDeviceFile(const std::string& content, std::string* error);
// "127.0.0.1:9820"; port 0 lets the system choose
std::optional<HostPort> parseHostPort(const std::string& text, std::string* error);
// Two devices may share neither a name nor an address and port.
bool checkDevices(const std::vector<DeviceConfig>& devices, std::string* error);

// The devices of the polling programs' command line: those of the --config file `configPath` (none when empty)
// and then each --device entry; at least one, and checked. The error names the file.
std::optional<std::vector<DeviceConfig>> deviceList(const std::string& configPath,
                                                    const std::vector<std::string>& entries, std::string* error);

}  // namespace vm::headless
