// The profile file reader and writer in memory: any file, a few keys written, read again. Written keys read
// back as written, every other key keeps its value, and every line the writes do not own stays byte for byte.
#include "FuzzCommon.h"
#include "SettingsLines.h"

#include "settings/ProfileFile.h"

#include <array>
#include <optional>

namespace {

// The names the program reads and writes, with a few spellings it must treat as the same.
constexpr std::array<std::string_view, 8> kSections{
    "Project", "IP Address", "Mode", "Settings", "Demodulator-1", "Device Name", "project", "demodulator-1"};
constexpr std::array<std::string_view, 16> kKeys{
    "Date", "Name", "portCom", "portTS", "Help", "Use KT-Net", "Up-Down IP-4", "User Defined IP", "Standard",
    "Demod-type1", "Ch1-memo", "10 Name of Channel-0", "10 Symbol Rate (kS/s)", "KT-3460", "date", "PORTCOM"};

std::string written(std::string_view value) {
    std::string v(value.substr(0, vm::ProfileFile::kMaxValueLength));
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    fuzz::Input in(data, size);
    struct Write {
        std::size_t section, key;
        std::string value;
    };
    std::vector<Write> writes(in.byte() % 6);
    for (Write& w : writes) {
        w.section = in.byte() % kSections.size();
        w.key = in.byte() % kKeys.size();
        w.value = in.text(in.byte() % 24);
    }
    const Bytes rest = in.rest();
    const std::string original(rest.begin(), rest.end());

    ProfileFile file(original);
    if (file.content() != original) fuzz::fail("reading and writing back changed the file");
    std::array<std::array<std::optional<std::string>, kKeys.size()>, kSections.size()> expected;
    for (std::size_t s = 0; s < kSections.size(); ++s)
        for (std::size_t k = 0; k < kKeys.size(); ++k) expected[s][k] = file.find(kSections[s], kKeys[k]);

    std::set<std::string> keys;
    for (const Write& w : writes) {
        file.writeString(kSections[w.section], kKeys[w.key], w.value);
        const std::string section = fuzz::lowerAscii(std::string(kSections[w.section]));
        const std::string key = fuzz::lowerAscii(std::string(kKeys[w.key]));
        keys.insert(key);
        // The same key under another spelling of the same names reads the new value too.
        for (std::size_t s = 0; s < kSections.size(); ++s)
            for (std::size_t k = 0; k < kKeys.size(); ++k)
                if (fuzz::lowerAscii(std::string(kSections[s])) == section &&
                    fuzz::lowerAscii(std::string(kKeys[k])) == key)
                    expected[s][k] = written(w.value);
    }

    const std::string saved = file.content();
    const ProfileFile again(saved);
    for (std::size_t s = 0; s < kSections.size(); ++s)
        for (std::size_t k = 0; k < kKeys.size(); ++k)
            if (again.find(kSections[s], kKeys[k]) != expected[s][k])
                fuzz::fail("[" + std::string(kSections[s]) + "] " + std::string(kKeys[k]) + " reads '" +
                           fuzz::escaped(again.find(kSections[s], kKeys[k]).value_or("(none)")) + "', expected '" +
                           fuzz::escaped(expected[s][k].value_or("(none)")) + "'");
    fuzz::checkOtherLinesKept(original, saved, keys);
    return 0;
}
