// Every key of the settings file with its default: the one place the reader and the writer take them from.
#pragma once

#include "channel/ChannelTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vm::settings_keys {

struct IntKey {
    std::string_view section, key;
    int fallback;
};
struct TextKey {
    std::string_view section, key;
    std::string_view fallback;
};

inline constexpr std::string_view kProject = "Project";
inline constexpr std::string_view kIpAddress = "IP Address";
inline constexpr std::string_view kMode = "Mode";
inline constexpr std::string_view kSettings = "Settings";

inline constexpr TextKey kDate{kProject, "Date", ""};
inline constexpr IntKey kHelp{kProject, "Help", 0};
inline constexpr TextKey kName{kProject, "Name", "Unknown"};
inline constexpr IntKey kPortCom{kProject, "portCom", 56922};
inline constexpr IntKey kPortTs{kProject, "portTS", 59922};
inline constexpr IntKey kUseKtNet{kIpAddress, "Use KT-Net", 1};
inline constexpr IntKey kUpDownIp4{kIpAddress, "Up-Down IP-4", 101};
inline constexpr TextKey kUserDefinedIp{kIpAddress, "User Defined IP", "192.168.1.101"};
inline constexpr std::string_view kStandard = "Standard";  // [Mode], written only

inline constexpr int kDemodTypeFallback = 1;
inline constexpr int kMemoFallback = 1;
inline constexpr std::string_view kProjectName = "DVB-S/DVB-S2 Demodulator QUAD";
inline constexpr std::string_view kEmptyChannelName = "Write your channel identifier here!";

inline std::string demodTypeKey(int channel) { return "Demod-type" + std::to_string(channel); }
inline std::string memoKey(int channel) { return "Ch" + std::to_string(channel) + "-memo"; }
inline std::string demodulatorSection(int d) { return "Demodulator-" + std::to_string(d); }

// Record keys begin with the demodulator's digit, the record's digit and one blank.
inline std::string recordKey(int d, int m, std::string_view name) {
    return std::to_string(d) + std::to_string(m) + " " + std::string(name);
}
inline std::string channelNameKey(int d, int m) { return recordKey(d, m, "Name of Channel-" + std::to_string(m)); }

// The numeric keys of a record, in the order they follow the name key.
struct RecordNumber {
    std::string_view name;
    std::int32_t ChannelMemory::*field;
    int fallback;
    bool keepsCurrent;  // a missing key leaves the record's value as it is
};
inline constexpr RecordNumber kRecordNumbers[] = {
    {"LNB Frequency Selector", &ChannelMemory::LnbSelector, 2, false},
    {"User Defined LNB Freq", &ChannelMemory::UserLnbFrequency, 10800, false},
    {"Input Frequency (MHz)", &ChannelMemory::InputFrequency, 12000, false},
    {"Symbol Rate (kS/s)", &ChannelMemory::SymbolRate, 27500, false},
    {"FEC Selector", &ChannelMemory::FecSelector, 0, true},
};

}  // namespace vm::settings_keys
