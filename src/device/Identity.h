// The device's identification reply as a value: type, serial number, controller firmware and output selector.
#pragma once

#include "link/Frames.h"
#include "platform/Bytes.h"

#include <cstdint>

namespace vm {

struct Identity {
    int typeCode = 0;               // 3460 for a KT-3460
    int serialNumber = 0;
    int controllerMajor = 0;        // KT-Net controller firmware
    int controllerMinor = 0;
    std::uint8_t outputSelector = 0;  // 1, 2, 4 or 8 for ASI output 1..4; anything else: none

    bool hasIpOutputs() const { return typeCode >= frames::kIpOutputTypeCode; }
    friend bool operator==(const Identity&, const Identity&) = default;
};

// Decodes an identification reply; fields past a short reply's end read as zero.
Identity decodeIdentity(const Bytes& reply);

}  // namespace vm
