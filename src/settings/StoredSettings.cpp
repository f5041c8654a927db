/*
 * Turns a ProfileFile into a StoredSettings value, and a StoredSettings value into the ordered
 * list of writes. Every section, key and default comes from settings_keys, so the reader and the
 * writer agree on them. Reading replaces out-of-range numbers with defaults and converts stored
 * Latin-1 text to UTF-8; writing converts the text back. The record table starts as a copy of the
 * caller's table, so fields the reader leaves alone keep their current values.
 */
#include "settings/StoredSettings.h"

#include "platform/Latin1.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <algorithm>

namespace vm {
namespace keys = settings_keys;

namespace {

int readInt(const ProfileFile& f, const keys::IntKey& k) { return f.readInteger(k.section, k.key, k.fallback); }

// A value outside low..high becomes fallback; for example an address byte of 300 becomes 101.
int inRangeOr(int value, int low, int high, int fallback) { return value < low || value > high ? fallback : value; }

void readRecords(const ProfileFile& f, ChannelTable& table) {
    for (int d = 1; d <= kChannels; ++d) {
        const std::string section = keys::demodulatorSection(d);
        for (int m = 0; m < kMemories; ++m) {
            ChannelMemory& r = table.at(d, m);
            std::string name = f.readString(section, keys::channelNameKey(d, m), "");
            // The name is cut while it is still Latin-1, one byte per character, so the cut cannot
            // split a multi-byte sequence.
            name.resize(std::min(name.size(), kChannelNameLength));
            // An empty or missing name becomes the placeholder text.
            r.ChannelName = name.empty() ? std::string(keys::kEmptyChannelName) : latin1ToUtf8(name);
            // For keepsCurrent keys, the record's current value is passed to readInteger as the
            // fallback instead of the table default.
            for (const keys::RecordNumber& n : keys::kRecordNumbers)
                r.*n.field = f.readInteger(section, keys::recordKey(d, m, n.name), n.keepsCurrent ? r.*n.field : n.fallback);
        }
    }
}

}  // namespace

StoredSettings readStoredSettings(const ProfileFile& f, const ChannelTable& current) {
    StoredSettings s;
    s.lastAddressByte = inRangeOr(readInt(f, keys::kUpDownIp4), 0, 255, keys::kUpDownIp4.fallback);
    // Any non-zero number counts as on.
    s.useKtNet = readInt(f, keys::kUseKtNet) != 0;
    s.userDefinedIp = latin1ToUtf8(f.readString(keys::kUserDefinedIp.section, keys::kUserDefinedIp.key,
                                                keys::kUserDefinedIp.fallback));
    s.hungarianHelp = readInt(f, keys::kHelp) != 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        const int type = f.readInteger(keys::kSettings, keys::demodTypeKey(ch), keys::kDemodTypeFallback);
        // Index ch-1 holds channel ch.
        s.families[static_cast<std::size_t>(ch - 1)] = familyOfDemodType(type);
        const int memo = f.readInteger(keys::kSettings, keys::memoKey(ch), keys::kMemoFallback);
        // A selected memory outside 0..kMemories-1 falls back to 1.
        s.memoryIndex[static_cast<std::size_t>(ch - 1)] = inRangeOr(memo, 0, kMemories - 1, keys::kMemoFallback);
    }
    // Ports are 16 bits; the window keeps the low 16 bits of whatever number the file holds.
    s.commandPort = static_cast<std::uint16_t>(readInt(f, keys::kPortCom));
    s.streamPort = static_cast<std::uint16_t>(readInt(f, keys::kPortTs));
    // The QPSK view flag follows channel 1's family only.
    s.qpskView = s.families[0] == Family::Qpsk;
    s.channels = current;
    readRecords(f, s.channels);
    return s;
}

std::vector<ProfileWrite> settingsWrites(const StoredSettings& s, const std::string& date) {
    // Flags are written as "1" or "0".
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    const std::string ip(keys::kIpAddress), project(keys::kProject), settings(keys::kSettings);
    std::vector<ProfileWrite> w;
    // Date is pushed here and again after Name, both times with the same value.
    w.push_back({project, std::string(keys::kDate.key), date});
    w.push_back({ip, std::string(keys::kUseKtNet.key), flag(s.useKtNet)});
    w.push_back({ip, std::string(keys::kUpDownIp4.key), std::to_string(s.lastAddressByte)});
    w.push_back({project, std::string(keys::kHelp.key), flag(s.hungarianHelp)});
    w.push_back({ip, std::string(keys::kUserDefinedIp.key), utf8ToLatin1(s.userDefinedIp)});
    w.push_back({std::string(keys::kMode), std::string(keys::kStandard), flag(s.qpskView)});
    for (int ch = 1; ch <= kChannels; ++ch)
        w.push_back({settings, keys::demodTypeKey(ch), std::to_string(demodType(s.families[static_cast<std::size_t>(ch - 1)]))});
    for (int ch = 1; ch <= kChannels; ++ch)
        w.push_back({settings, keys::memoKey(ch), std::to_string(s.memoryIndex[static_cast<std::size_t>(ch - 1)])});
    // The fixed project name is written, whatever name the file held.
    w.push_back({project, std::string(keys::kName.key), std::string(keys::kProjectName)});
    w.push_back({project, std::string(keys::kDate.key), date});
    for (int d = 1; d <= kChannels; ++d) {
        const std::string section = keys::demodulatorSection(d);
        for (int m = 0; m < kMemories; ++m) {
            const ChannelMemory& r = s.channels.at(d, m);
            // Each record writes its name key first, then its numeric keys in kRecordNumbers
            // order, FEC selector included.
            w.push_back({section, keys::channelNameKey(d, m), utf8ToLatin1(r.ChannelName)});
            for (const keys::RecordNumber& n : keys::kRecordNumbers)
                w.push_back({section, keys::recordKey(d, m, n.name), std::to_string(r.*n.field)});
        }
    }
    return w;
}

}  // namespace vm
