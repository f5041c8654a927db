/*
 * Reads settings files strictly for the headless programs. loadSettingsFile reads the whole file
 * as bytes. It rejects folders, read errors, NUL bytes and lines that are no profile lines, and
 * only then parses the stored settings. The lookup functions read individual keys through
 * KeyCheck, which reports the first missing, non-numeric or out-of-range key as "path: [section]
 * key: problem". SystemClock supplies local wall time for time stamps.
 */
#include "headless/SettingsFile.h"

#include "headless/DeviceClient.h"
#include "platform/Latin1.h"
#include "settings/SettingsKeys.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <sstream>

namespace vm::headless {
namespace keys = settings_keys;

namespace {

// Strips spaces and tabs at both ends, and a carriage return left at the end of a CRLF line.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string keyName(std::string_view section, std::string_view key) {
    return "[" + std::string(section) + "] " + std::string(key);
}

// Key lookups that fail loudly. error may be null; when set, each failure overwrites it, so the
// caller sees the last failure, which is the one that stopped it.
class KeyCheck {
public:
    KeyCheck(const SettingsFile& file, std::string* error) : file_(file), error_(error) {}

    // The key's number; nothing (with the error) when it is missing, no number or outside low..high.
    std::optional<int> number(std::string_view section, std::string_view key, long long low, long long high) {
        const std::optional<std::string> text = file_.profile.find(section, key);
        if (!text) return fail(section, key, "missing");
        // The range is checked after parsing; low and high are long long so that bounds equal to
        // int's own limits still fit.
        const std::optional<int> v = parseProfileInteger(*text);
        if (!v) return fail(section, key, "'" + latin1ToUtf8(*text) + "' is no number");
        if (*v < low || *v > high)
            return fail(section, key, std::to_string(*v) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }
    std::optional<std::string> text(std::string_view section, std::string_view key) {
        const std::optional<std::string> t = file_.profile.find(section, key);
        if (!t) return fail(section, key, "missing");
        return latin1ToUtf8(*t);
    }
    bool section(std::string_view section) {
        if (file_.profile.hasSection(section)) return true;
        if (error_) *error_ = file_.path + ": [" + std::string(section) + "]: missing";
        return false;
    }
    // Returns nullopt so a caller returning any std::optional can write return check.fail(...).
    std::nullopt_t fail(std::string_view section, std::string_view key, const std::string& problem) {
        if (error_) *error_ = file_.path + ": " + keyName(section, key) + ": " + problem;
        return std::nullopt;
    }

private:
    const SettingsFile& file_;
    std::string* error_;
};

// The largest int; together with -kAnyInt - 1 the range accepts every int that parses.
constexpr long long kAnyInt = 2147483647LL;

}  // namespace

std::optional<SettingsFile> loadSettingsFile(const std::string& path, std::string* error) {
    std::error_code ec;
    // The error_code overload does not throw. A folder is caught here with its own message before
    // the open.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = path + ": cannot read: it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno still holds the reason the open failed.
        if (error) *error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // bad() catches a read that failed after a successful open.
    if (in.bad()) {
        if (error) *error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string content = bytes.str();
    SettingsFile file{path, ProfileFile(content), {}};
    const std::size_t nul = content.find('\0');
    // firstForeignLine gives 0 when every line fits. It is not consulted when a NUL was found, so
    // binary data is reported as such.
    const std::size_t foreign = nul != std::string::npos ? 0 : file.profile.firstForeignLine();
    if (nul != std::string::npos || foreign != 0) {
        if (error)
            *error = path + ": not a settings file (" +
                     (nul != std::string::npos ? std::string("it holds binary data")
                                               : "line " + std::to_string(foreign) + " is neither [section] nor key=value") +
                     ")";
        return std::nullopt;
    }
    // Stored settings are read only once the file passed both checks.
    file.settings = readStoredSettings(file.profile);
    return file;
}

std::optional<std::uint16_t> commandPortFrom(const SettingsFile& file, std::string* error) {
    // A missing key means the default port, but a key that is present must be a number in
    // 1..65535.
    if (!file.profile.find(keys::kPortCom.section, keys::kPortCom.key)) return kDefaultCommandPort;
    const auto port = KeyCheck(file, error).number(keys::kPortCom.section, keys::kPortCom.key, 1, 65535);
    if (!port) return std::nullopt;
    return static_cast<std::uint16_t>(*port);
}

std::optional<DeviceEndpoint> deviceEndpointFrom(const SettingsFile& file, std::string* error) {
    KeyCheck check(file, error);
    const auto port = commandPortFrom(file, error);
    if (!port) return std::nullopt;
    const auto ktNet = check.number(keys::kUseKtNet.section, keys::kUseKtNet.key, 0, 1);
    if (!ktNet) return std::nullopt;
    // With KT-Net on, the address comes from the last octet and User Defined IP is not read at
    // all.
    if (*ktNet == 1) {
        const auto last = check.number(keys::kUpDownIp4.section, keys::kUpDownIp4.key, 0, 255);
        if (!last) return std::nullopt;
        return DeviceEndpoint{"10.123.13." + std::to_string(*last), *port};
    }
    const auto typed = check.text(keys::kUserDefinedIp.section, keys::kUserDefinedIp.key);
    if (!typed) return std::nullopt;
    // canonicalIPv4 gives an empty string for text it cannot read as IPv4; blanks around the typed
    // text are removed first.
    const std::string address = canonicalIPv4(std::string(trimmed(*typed)));
    if (address.empty())
        return check.fail(keys::kUserDefinedIp.section, keys::kUserDefinedIp.key, "'" + *typed + "' is no IPv4 address");
    return DeviceEndpoint{address, *port};
}

// Channels outside the choice are skipped. The first failing key stops the check, leaving its
// message in error.
bool checkProgrammingKeys(const SettingsFile& file, const ProgramChoice& choice, std::string* error) {
    KeyCheck check(file, error);
    for (int ch = 1; ch <= kChannels; ++ch) {
        if (!choice.programs(ch)) continue;
        if (!check.number(keys::kSettings, keys::demodTypeKey(ch), 1, 2)) return false;
        int set = 0;
        if (choice.memory) {
            set = *choice.memory;
        } else {
            // Read only when the choice names no set; a set named in the choice is used as given.
            const auto memo = check.number(keys::kSettings, keys::memoKey(ch), 0, kMemories - 1);
            if (!memo) return false;
            set = *memo;
        }
        const std::string section = keys::demodulatorSection(ch);
        if (!check.section(section)) return false;
        // The name may be empty (the window then uses its placeholder); the numbers must be there.
        for (const keys::RecordNumber& n : keys::kRecordNumbers)
            if (!check.number(section, keys::recordKey(ch, set, n.name), -kAnyInt - 1, kAnyInt)) return false;
    }
    return true;
}

// localtime_r fills a caller-owned tm. Year and month are shifted from tm's 1900-based and 0-based
// fields.
LocalDateTime SystemClock::now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    LocalDateTime r;
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec;
    // Milliseconds come from the same time point as the seconds, so both parts describe one
    // instant.
    r.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // An empty zone when the C library gives no abbreviation.
    r.zone = local.tm_zone ? local.tm_zone : "";
    return r;
}

}  // namespace vm::headless
