/*
 * Turns the exporter's text inputs into a checked device list. parseHostPort splits ADDR:PORT, and
 * parseDeviceEntry puts a validated NAME= in front of it and refuses port 0. parseDeviceFile
 * applies that to each line, and deviceList joins a config file's devices with the command-line
 * entries before checkDevices refuses repeats. Each function signals failure by an empty optional
 * or false, writes one message through a non-null error, and stops at the first failure.
 */
#include "headless/ExporterConfig.h"

#include "headless/DeviceClient.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace vm::headless {
namespace {

// Accepts 1 to 64 characters, each an ASCII letter, digit, '_', '-' or '.'; an empty name is
// refused.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// Strips spaces, tabs and carriage returns from both ends, so a file with CRLF endings parses like
// one with LF endings; an all-blank line becomes empty.
std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::optional<HostPort> parseHostPort(const std::string& text, std::string* error) {
    // The last colon splits host from port; no colon, or an empty result from canonicalIPv4, means
    // no IPv4 address.
    const std::size_t colon = text.rfind(':');
    const std::string address = canonicalIPv4(colon == std::string::npos ? text : text.substr(0, colon));
    if (colon == std::string::npos || address.empty()) {
        if (error) *error = "'" + text + "' is no IPv4 ADDR:PORT";
        return std::nullopt;
    }
    const std::string portText = text.substr(colon + 1);
    int port = 0;
    // from_chars must use up the whole text, so "80x" is refused; "-1" parses but fails the range
    // check. Port 0 passes here, for a listen address.
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 0 || port > 65535) {
        if (error) *error = "'" + text + "' has no port 0..65535";
        return std::nullopt;
    }
    return HostPort{address, static_cast<std::uint16_t>(port)};
}

std::optional<DeviceConfig> parseDeviceEntry(const std::string& text, std::string* error) {
    // The split is at the first '=', so a name can never contain one; the ADDR:PORT part's own
    // error message passes through unchanged.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || !validName(text.substr(0, eq))) {
        if (error) *error = "'" + text + "' is no NAME=ADDR:PORT (a name of letters, digits, '_', '-', '.')";
        return std::nullopt;
    }
    const auto where = parseHostPort(text.substr(eq + 1), error);
    if (!where) return std::nullopt;
    if (where->port == 0) {
        if (error) *error = "'" + text + "' has no port 1..65535";
        return std::nullopt;
    }
    return DeviceConfig{text.substr(0, eq), where->address, where->port};
}

std::optional<std::vector<DeviceConfig>> parseDeviceFile(const std::string& content, std::string* error) {
    std::vector<DeviceConfig> devices;
    std::istringstream in(content);
    std::string line;
    // number counts skipped lines too, so the error names the line as it stands in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        const auto device = parseDeviceEntry(line, &why);
        if (!device) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        devices.push_back(*device);
    }
    return devices;
}

bool checkDevices(const std::vector<DeviceConfig>& devices, std::string* error) {
    std::set<std::string> names, endpoints;
    for (const DeviceConfig& d : devices) {
        if (!names.insert(d.name).second) {
            if (error) *error = "device name '" + d.name + "' given twice";
            return false;
        }
        if (!endpoints.insert(d.address + ":" + std::to_string(d.port)).second) {
            if (error) *error = "device " + d.address + ":" + std::to_string(d.port) + " given twice";
            return false;
        }
    }
    return true;
}

std::optional<std::vector<DeviceConfig>> deviceList(const std::string& configPath,
                                                    const std::vector<std::string>& entries, std::string* error) {
    std::vector<DeviceConfig> devices;
    std::string why;
    if (!configPath.empty()) {
        std::ifstream in(configPath, std::ios::binary);
        std::ostringstream content;
        // Reads the whole file in binary mode; an unreadable file fails before any parsing.
        if (!in || !(content << in.rdbuf())) {
            if (error) *error = "cannot read " + configPath;
            return std::nullopt;
        }
        const auto fromFile = parseDeviceFile(content.str(), &why);
        if (!fromFile) {
            if (error) *error = configPath + ": " + why;
            return std::nullopt;
        }
        devices = *fromFile;
    }
    // Command-line entries come after the file's; their errors carry no path, and repeats are
    // checked across both sources together.
    for (const std::string& entry : entries) {
        const auto d = parseDeviceEntry(entry, error);
        if (!d) return std::nullopt;
        devices.push_back(*d);
    }
    if (devices.empty()) {
        if (error) *error = "no device given; use --device NAME=ADDR:PORT or --config FILE";
        return std::nullopt;
    }
    if (!checkDevices(devices, error)) return std::nullopt;
    return devices;
}

}  // namespace vm::headless
