// A settings file as the headless programs take it: strictly. The window takes any file and falls back to its
// defaults for whatever is missing or unreadable; a script has to know that the device it addresses and the
// parameter sets it sends are the ones the file names, so here each of those is an error naming file, key and
// problem.
#pragma once

#include "headless/ProgramPlan.h"
#include "platform/Clock.h"
#include "settings/ProfileFile.h"
#include "settings/StoredSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm::headless {

inline constexpr std::uint16_t kDefaultCommandPort = 56922;

struct SettingsFile {
    std::string path;
    ProfileFile profile;
    StoredSettings settings;
};

// Nothing, with the reason, when the file cannot be read or is not a settings file (a NUL byte, or a line that is
// neither blank, a comment, a [section] nor a key=value line).
std::optional<SettingsFile> loadSettingsFile(const std::string& path, std::string* error);

struct DeviceEndpoint {
    std::string address;
    std::uint16_t port = 0;
};

// The command port the file gives ("portCom"; the window's files usually leave it out, which means 56922).
std::optional<std::uint16_t> commandPortFrom(const SettingsFile& file, std::string* error);
// The device the file names: the KT-Net address 10.123.13.N when "Use KT-Net" is 1, else "User Defined IP"; the
// keys that decide it must be there and readable.
std::optional<DeviceEndpoint> deviceEndpointFrom(const SettingsFile& file, std::string* error);
// Every key that programming `choice` reads: each programmed channel's family and selected set (unless the
// choice names the set), its [Demodulator-N] section and the set's numbers, all present and numbers.
bool checkProgrammingKeys(const SettingsFile& file, const ProgramChoice& choice, std::string* error);

// The local time of this machine.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

}  // namespace vm::headless
