// What a settings file holds, read once into a value: the device address, the ports, each channel's family and
// selected parameter set, and the forty stored parameter sets. The window applies it to its panels; the headless
// programs take the device and the programming records from it. Every missing or unreadable key has its default.
#pragma once

#include "channel/ChannelTable.h"
#include "channel/Family.h"

#include <array>
#include <cstdint>
#include <string>

namespace vm {

class ProfileFile;

struct StoredSettings {
    bool useKtNet = true;
    int lastAddressByte = 101;          // "Up-Down IP-4", 0..255
    std::string userDefinedIp;          // UTF-8, as typed
    bool hungarianHelp = false;
    std::array<Family, 4> families{};   // per channel
    std::uint16_t commandPort = 0;
    std::uint16_t streamPort = 0;
    std::array<int, 4> memoryIndex{};   // per channel, 0..9: the selected set of the panel of the channel's family
    ChannelTable channels;
};

// Reads every key. `current` is the table as it stands: a record key that keeps its value when missing (the FEC
// choice) keeps it from there.
StoredSettings readStoredSettings(const ProfileFile& file, const ChannelTable& current = {});

}  // namespace vm
