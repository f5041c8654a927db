/*
 * Turns the simulator's command-line arguments into a SimConfig plus a device count, a help flag
 * and error text. parseOptions walks the arguments once. Each option that takes a value consumes
 * the next argument and passes it to a strict parser, and the first unknown or bad option ends the
 * walk with an error. Signal faults are split on ':' and parsed by the shared splitFields,
 * parseCnRamp and parseLockFlap; they may repeat. After the walk, each fault's device number is
 * checked against the device count.
 */
#include "sim/SimOptions.h"

#include <algorithm>
#include <charconv>

namespace vm::sim {
namespace {

bool toInt(const std::string& text, long min, long max, long* out) {
    long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Only a whole integer within min..max passes; empty text fails because from_chars finds no
    // number.
    if (ec != std::errc() || p != end || v < min || v > max) return false;
    *out = v;
    return true;
}

bool parseFamilies(const std::string& text, std::array<SlotFamily, 4>* out) {
    std::array<SlotFamily, 4> f{};
    std::size_t n = 0, start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Exactly four items are needed, for example "q,q,s2,s2". A fifth item fails, as do an
        // empty item from a doubled or trailing comma and any other word.
        if (n == 4) return false;
        if (item == "qpsk" || item == "q") f[n++] = SlotFamily::Qpsk;
        else if (item == "s2" || item == "s") f[n++] = SlotFamily::S2;
        else return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (n != 4) return false;
    *out = f;
    return true;
}

bool parseVersion(const std::string& text, DeviceIdentity* id) {
    const std::size_t dot = text.find('.');
    long major = 0, minor = 0;
    // The text is split at the first dot, so "2.7" passes and "2.7.1" fails because "7.1" is not a
    // whole integer.
    if (dot == std::string::npos || !toInt(text.substr(0, dot), 0, 255, &major) ||
        !toInt(text.substr(dot + 1), 0, 255, &minor))
        return false;
    id->versionMajor = static_cast<int>(major);
    id->versionMinor = static_cast<int>(minor);
    return true;
}

bool isDottedIPv4(const std::string& text) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        long v = 0;
        // Each part must be a decimal number from 0 to 255. An empty part from a doubled or
        // trailing dot fails, and there must be four parts.
        if (!toInt(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start), 0, 255, &v))
            return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

// "CH:FROM:N" with CH 1..4, FROM and N from 1.
bool parseLockLoss(const std::string& text, LockLoss* out) {
    const auto first = text.find(':');
    if (first == std::string::npos) return false;
    const auto second = text.find(':', first + 1);
    if (second == std::string::npos) return false;
    long ch = 0, from = 0, n = 0;
    // Each part must be whole, so a fourth colon-separated part fails. Example: "2:10:3" gives {2,
    // 10, 3}.
    if (!toInt(text.substr(0, first), 1, 4, &ch) ||
        !toInt(text.substr(first + 1, second - first - 1), 1, 1000000000, &from) ||
        !toInt(text.substr(second + 1), 1, 1000000000, &n))
        return false;
    *out = {static_cast<int>(ch), static_cast<int>(from), static_cast<int>(n)};
    return true;
}

}  // namespace

std::string familiesText(const std::array<SlotFamily, 4>& families) {
    std::string s;
    // The inverse of parseFamilies, using the long names, for example "qpsk,qpsk,s2,s2".
    for (SlotFamily f : families) s += std::string(s.empty() ? "" : ",") + (f == SlotFamily::Qpsk ? "qpsk" : "s2");
    return s;
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    SimConfig& c = r.config;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        if (opt == "--help" || opt == "-h") {
            r.help = true;
            // Help does not stop the walk, so later options are still checked.
            continue;
        }
        if (opt == "--verbose" || opt == "-v") {
            c.verbose = true;
            continue;
        }
        static const std::vector<std::string> kWithValue = {
            "--bind", "--port", "--slots", "--type", "--serial", "--controller-version",
            "--reset-silence", "--fault", "--fault-on", "--fault-count", "--late-ms", "--lose-lock", "--devices",
            "--cn-ramp", "--flap-lock"};
        // Anything that is neither a flag above nor in this list is an error.
        if (std::find(kWithValue.begin(), kWithValue.end(), opt) == kWithValue.end()) {
            r.error = "unknown option " + opt;
            return r;
        }
        if (i + 1 >= args.size()) {
            r.error = opt + " needs a value";
            return r;
        }
        // The next argument is consumed even if it looks like an option, so "--port --bind" reads
        // "--bind" as the port and fails.
        const std::string& value = args[++i];
        long n = 0;
        bool ok = true;
        if (opt == "--bind") {
            // Only a dotted quad passes, so a host name is refused.
            ok = isDottedIPv4(value);
            if (ok) c.bindAddress = value;
        } else if (opt == "--port") {
            ok = toInt(value, 1, 65535, &n);
            c.port = static_cast<std::uint16_t>(n);
        } else if (opt == "--slots") {
            ok = parseFamilies(value, &c.families);
        } else if (opt == "--type") {
            ok = toInt(value, 0, 65535, &n);
            c.identity.typeCode = static_cast<int>(n);
        } else if (opt == "--serial") {
            ok = toInt(value, 0, 65535, &n);
            c.identity.serial = static_cast<int>(n);
        } else if (opt == "--controller-version") {
            ok = parseVersion(value, &c.identity);
        } else if (opt == "--reset-silence") {
            ok = toInt(value, 1, 600000, &n);
            c.resetSilenceMs = static_cast<int>(n);
        } else if (opt == "--fault") {
            ok = faultFromName(value, &c.fault.kind);
        } else if (opt == "--fault-on") {
            RequestKind k{};
            ok = requestFromName(value, &k);
            if (ok) c.fault.only = k;
        } else if (opt == "--fault-count") {
            ok = toInt(value, 0, 1000000000, &n);
            c.fault.count = static_cast<int>(n);
        } else if (opt == "--devices") {
            ok = toInt(value, 1, 250, &n);
            r.devices = static_cast<int>(n);
        } else if (opt == "--late-ms") {
            ok = toInt(value, 1, 600000, &n);
            c.fault.lateMs = static_cast<int>(n);
        } else if (opt == "--lose-lock") {
            ok = parseLockLoss(value, &c.lockLoss);
        } else if (opt == "--cn-ramp") {
            CnRamp ramp;
            ok = parseCnRamp(splitFields(value, ':'), &ramp);
            // Ramps and flaps build up across repeats, while every other option keeps its last
            // value.
            if (ok) c.cnRamps.push_back(ramp);
        } else if (opt == "--flap-lock") {
            LockFlap flap;
            ok = parseLockFlap(splitFields(value, ':'), &flap);
            if (ok) c.lockFlaps.push_back(flap);
        }
        if (!ok) {
            r.error = "invalid value for " + opt + ": " + value;
            return r;
        }
    }
    // A fault on a device that is not there would silently play nowhere.
    const int devices = std::max(1, r.devices);
    // The checks do not stop at the first match; when several faults are out of range, the error
    // names the last one found.
    for (const CnRamp& ramp : c.cnRamps)
        if (ramp.device > devices) r.error = "--cn-ramp names device " + std::to_string(ramp.device) + " of " + std::to_string(devices);
    for (const LockFlap& flap : c.lockFlaps)
        if (flap.device > devices) r.error = "--flap-lock names device " + std::to_string(flap.device) + " of " + std::to_string(devices);
    return r;
}

}  // namespace vm::sim
