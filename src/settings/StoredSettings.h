// What a settings file holds, read once into a value: the device address, the ports, each channel's family and
// selected parameter set, and the forty stored parameter sets. The window applies it to its panels; the headless
// programs take the device and the programming records from it. Every missing or unreadable key has its default.
#pragma once

#include "channel/ChannelTable.h"
#include "channel/Family.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
    bool qpskView = true;               // [Mode] Standard: the View menu marks the QPSK family (written only)
    ChannelTable channels;
};

// One value the writer puts into the file (bytes as stored, Latin-1).
struct ProfileWrite {
    std::string section, key, value;
};

// Reads every key. `current` is the table as it stands: a record key that keeps its value when missing (the FEC
// choice) keeps it from there.
StoredSettings readStoredSettings(const ProfileFile& file, const ChannelTable& current = {});

// What saving the value writes, key by key in the order the window has always written them; `savedDate` is the
// save date as the locale writes it, in Latin-1. The ports are never written.
std::vector<ProfileWrite> settingsWrites(const StoredSettings& settings, const std::string& savedDate);

}  // namespace vm
