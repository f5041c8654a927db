// What the headless programs take from the window's settings file: the device address and command port, and the
// four programming records built from the stored parameter sets, both exactly as the window has them.
#pragma once

#include "platform/Bytes.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm::headless {

struct DeviceEndpoint {
    std::string address;
    std::uint16_t port = 0;
};

// The address and port the window would use with this settings file (its defaults when the file is missing).
DeviceEndpoint deviceEndpointFrom(const std::string& settingsPath);

struct ProgramChoice {
    int channel = 0;                // 1..4: only this channel is programmed; 0: all four
    std::optional<int> memory;      // 0..9: this stored set instead of the one the file selects
    bool store = false;             // the device keeps the programmed settings
};

// The 1000 bytes of the four records, as "Load program to Device" (or Store, with `store`) builds them from the
// panels' stored sets, the switches standing as the window starts; the time stamp from `clock`. Nothing, with
// the reason, when the file cannot be read.
std::optional<Bytes> programRecordsFrom(const std::string& settingsPath, const ProgramChoice& choice,
                                        Clock& clock, std::string* error);

// The local time of this machine.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

}  // namespace vm::headless
