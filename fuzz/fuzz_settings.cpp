// The settings file: any file read, written and read again gives the same values, and every line the writer
// does not own stays byte for byte (the last one may gain its line break).
#include "FuzzCommon.h"
#include "SettingsLines.h"

#include "control/SettingsControls.h"

#include <fstream>

namespace vm {
namespace {

// Everything reading the settings sets, as the writer would put it, plus the ports it reads but never writes.
struct Values {
    std::vector<ProfileWrite> writes;
    int commandPort = 0, streamPort = 0;
    std::string deviceAddress;
    bool operator==(const Values& o) const {
        if (writes.size() != o.writes.size()) return false;
        for (std::size_t i = 0; i < writes.size(); ++i)
            if (writes[i].section != o.writes[i].section || writes[i].key != o.writes[i].key ||
                writes[i].value != o.writes[i].value)
                return false;
        return commandPort == o.commandPort && streamPort == o.streamPort && deviceAddress == o.deviceAddress;
    }
};

Values valuesOf(App& app, const LocalDateTime& now) {
    Values v{app.settings.writes(now), app.link.commandPort, app.settings.streamPort, app.link.deviceAddress};
    // A line break inside a value is written as a blank, so that a value never adds lines of its own.
    for (ProfileWrite& w : v.writes)
        for (char& c : w.value)
            if (c == '\r' || c == '\n') c = ' ';
    return v;
}

std::string describe(const Values& a, const Values& b) {
    for (std::size_t i = 0; i < std::min(a.writes.size(), b.writes.size()); ++i)
        if (a.writes[i].value != b.writes[i].value)
            return "[" + a.writes[i].section + "] " + a.writes[i].key + ": '" + fuzz::escaped(a.writes[i].value) +
                   "' then '" + fuzz::escaped(b.writes[i].value) + "'";
    return "ports " + std::to_string(a.commandPort) + "/" + std::to_string(a.streamPort) + " then " +
           std::to_string(b.commandPort) + "/" + std::to_string(b.streamPort) + ", address '" +
           fuzz::escaped(a.deviceAddress) + "' then '" + fuzz::escaped(b.deviceAddress) + "'";
}

struct RoundTrip {
    RoundTrip() : t(fuzz::program()), path(joinPath(t.app.files.programFolder, "fuzz.ini")) {}
    test::TestApp& t;
    std::string path;
};

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace
}  // namespace vm

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    static RoundTrip rt;
    App& app = rt.t.app;
    const std::string original(reinterpret_cast<const char*>(data), size);
    const LocalDateTime now = app.platform.clock.now();

    writeFile(rt.path, original);
    app.settings.read(rt.path);
    const Values first = valuesOf(app, now);

    if (!app.settings.write(rt.path)) fuzz::fail("the settings file could not be written");
    const std::string saved = readFile(rt.path);
    std::set<std::string> keys;
    for (const ProfileWrite& w : first.writes) keys.insert(fuzz::lowerAscii(w.key));
    fuzz::checkOtherLinesKept(original, saved, keys);

    app.settings.read(rt.path);
    const Values second = valuesOf(app, now);
    if (!(first == second)) fuzz::fail("a value changed by a save: " + describe(first, second));
    return 0;
}
