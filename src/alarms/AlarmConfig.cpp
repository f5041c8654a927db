/*
 * Turns the text of an INI-style alarms file into an AlarmConfig. A static table pairs each
 * section and key name with an accessor to its field and a kind: number, whole number, text with a
 * check, or flag. The kind carries the key's range or validator. parseAlarmConfig reads line by
 * line, tracking the current section, looks each key up in that table and lets assign parse, check
 * and store its value. It stops at the first problem with "path:line: problem", and checks
 * cross-field orders only once every line is read. readAlarmConfig loads a whole file into it, and
 * defaultAlarmConfigPath picks the location from the environment.
 */
#include "alarms/AlarmConfig.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <variant>
#include <vector>

namespace vm::alarms {
namespace {

// A real-valued key: the accessor returns the field inside a given config, and assign accepts only
// values within low..high inclusive.
struct NumberField {
    double* (*field)(AlarmConfig&);
    double low, high;
};
// A whole-number key, bounded inclusively like NumberField.
struct IntField {
    int* (*field)(AlarmConfig&);
    int low, high;
};
// A text key whose check either accepts the value or writes why not into `problem` and returns
// false.
struct TextField {
    std::string* (*field)(AlarmConfig&);
    bool (*check)(const std::string&, std::string* problem);
};
// A key that accepts only the exact words true or false.
struct FlagField {
    bool* (*field)(AlarmConfig&);
};

// Keys are found by section and name together, because names such as raise_delay_s recur in
// several sections.
struct Key {
    const char* section;
    const char* name;
    std::variant<NumberField, IntField, TextField, FlagField> kind;
};

// Seconds in a day, the upper bound of the delay keys.
constexpr double kDay = 86400.0;

// Accepts exactly the names syslogFacilityCode knows.
bool facilityName(const std::string& value, std::string* problem) {
    if (syslogFacilityCode(value)) return true;
    *problem = "unknown syslog facility '" + value + "' (user, daemon, local0 .. local7)";
    return false;
}

// An empty value passes, so it can be written to leave the webhook unset.
bool webUrl(const std::string& value, std::string* problem) {
    if (value.empty() || value.starts_with("http://") || value.starts_with("https://")) return true;
    *problem = "url must start with http:// or https://";
    return false;
}

// An empty value passes; otherwise only a leading '/' is required.
bool absolutePath(const std::string& value, std::string* problem) {
    if (value.empty() || value.front() == '/') return true;
    *problem = "path must be absolute (it is run without a shell and without a search of PATH)";
    return false;
}

// Every key of the file, its section, kind and range; the defaults are those of AlarmConfig.
const std::vector<Key>& keys() {
    // Built once on first call; the capture-less lambdas convert to the plain function pointers
    // the field structs hold. The set of known section names is also derived from this table.
    static const std::vector<Key> table = {
        {"margin", "warning_db", NumberField{[](AlarmConfig& c) { return &c.policy.marginWarningDb; }, -50, 50}},
        {"margin", "critical_db", NumberField{[](AlarmConfig& c) { return &c.policy.marginCriticalDb; }, -50, 50}},
        {"margin", "hysteresis_db", NumberField{[](AlarmConfig& c) { return &c.policy.marginHysteresisDb; }, 0, 20}},
        {"margin", "raise_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.margin.raiseSeconds; }, 0, kDay}},
        {"margin", "clear_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.margin.clearSeconds; }, 0, kDay}},
        {"lock", "raise_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.lock.raiseSeconds; }, 0, kDay}},
        {"lock", "clear_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.lock.clearSeconds; }, 0, kDay}},
        {"device", "missed_polls", IntField{[](AlarmConfig& c) { return &c.policy.missedPolls; }, 1, 1000}},
        {"device", "raise_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.device.raiseSeconds; }, 0, kDay}},
        {"device", "clear_delay_s", NumberField{[](AlarmConfig& c) { return &c.policy.device.clearSeconds; }, 0, kDay}},
        {"syslog", "enabled", FlagField{[](AlarmConfig& c) { return &c.syslog.enabled; }}},
        {"syslog", "facility", TextField{[](AlarmConfig& c) { return &c.syslog.facility; }, facilityName}},
        {"syslog", "socket", TextField{[](AlarmConfig& c) { return &c.syslog.socket; }, absolutePath}},
        {"webhook", "url", TextField{[](AlarmConfig& c) { return &c.webhook.url; }, webUrl}},
        {"webhook", "timeout_s", NumberField{[](AlarmConfig& c) { return &c.webhook.timeoutSeconds; }, 0.1, 600}},
        {"webhook", "queue_size", IntField{[](AlarmConfig& c) { return &c.webhook.queueSize; }, 1, 1000000}},
        {"webhook", "retries", IntField{[](AlarmConfig& c) { return &c.webhook.retries; }, 0, 1000000}},
        {"webhook", "backoff_s", NumberField{[](AlarmConfig& c) { return &c.webhook.backoffSeconds; }, 0.01, 3600}},
        {"webhook", "backoff_max_s",
         NumberField{[](AlarmConfig& c) { return &c.webhook.backoffMaxSeconds; }, 0.01, kDay}},
        {"command", "path", TextField{[](AlarmConfig& c) { return &c.command.path; }, absolutePath}},
        {"command", "timeout_s", NumberField{[](AlarmConfig& c) { return &c.command.timeoutSeconds; }, 0.1, 3600}},
        {"command", "queue_size", IntField{[](AlarmConfig& c) { return &c.command.queueSize; }, 1, 1000000}},
    };
    return table;
}

// Strips spaces, tabs and carriage returns from both ends, so a line ending in CRLF reads like one
// ending in LF: "  a b \r" gives "a b". A line of only blanks gives an empty string.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::optional<double> number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "5s" and " 5" are rejected. Values too large for a
    // double fail through ec, and "inf" or "nan" parse but fail isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Default stream formatting (six significant digits) keeps the bounds readable in messages: 86400
// prints as "86400" and 0.1 as "0.1".
std::string shortest(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Sets one key from its text; false with the problem.
bool assign(const Key& key, const std::string& value, AlarmConfig& config, std::string* problem) {
    const std::string name = std::string(key.name);
    if (const auto* f = std::get_if<NumberField>(&key.kind)) {
        const auto v = number(value);
        // Example: webhook timeout_s = 700 fails with "timeout_s takes a number from 0.1 to 600,
        // not '700'". On any failure the field keeps its earlier value.
        if (!v || *v < f->low || *v > f->high) {
            *problem = name + " takes a number from " + shortest(f->low) + " to " + shortest(f->high) + ", not '" +
                       value + "'";
            return false;
        }
        *f->field(config) = *v;
    } else if (const auto* f = std::get_if<IntField>(&key.kind)) {
        int v = 0;
        // "1.5" stops parsing at the '.', so the end check rejects it; a value beyond int gives
        // result_out_of_range.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size() || v < f->low || v > f->high) {
            *problem = name + " takes a whole number from " + std::to_string(f->low) + " to " +
                       std::to_string(f->high) + ", not '" + value + "'";
            return false;
        }
        *f->field(config) = v;
    } else if (const auto* f = std::get_if<TextField>(&key.kind)) {
        // The check fills in the problem text itself.
        if (!f->check(value, problem)) return false;
        *f->field(config) = value;
    } else if (const auto* f = std::get_if<FlagField>(&key.kind)) {
        // Only lower-case true and false; "True" or "1" are rejected.
        if (value != "true" && value != "false") {
            *problem = name + " takes true or false, not '" + value + "'";
            return false;
        }
        *f->field(config) = value == "true";
    }
    return true;
}

}  // namespace

std::optional<int> syslogFacilityCode(const std::string& name) {
    if (name == "user") return 1;
    if (name == "daemon") return 3;
    // local0..local7 map to 16..23; "local8" and the bare "local" (five characters) give none.
    if (name.size() == 6 && name.starts_with("local") && name[5] >= '0' && name[5] <= '7') return 16 + (name[5] - '0');
    return std::nullopt;
}

std::optional<AlarmConfig> parseAlarmConfig(const std::string& text, const std::string& path, std::string* error) {
    AlarmConfig config;
    std::istringstream in(text);
    std::string line, section;
    int lineNumber = 0;
    // syslogSeen records any [syslog] header. syslogSwitched records any flag key assigned, and
    // syslog.enabled is the only flag in the table.
    bool syslogSeen = false, syslogSwitched = false;
    // Captures lineNumber by reference, so the message names the line being read. The error
    // pointer may be null.
    auto fail = [&](const std::string& problem) {
        if (error) *error = path + ":" + std::to_string(lineNumber) + ": " + problem;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string t = trimmed(line);
        // Comments are recognised only at the start of a line; "# ..." after a value becomes part
        // of that value.
        if (t.empty() || t.front() == '#' || t.front() == ';') continue;
        if (t.front() == '[') {
            // A line like "[margin" fails here.
            if (t.back() != ']') return fail("a section line ends in ']'");
            // Blanks inside the brackets are trimmed, so "[ margin ]" is margin. "[]" gives an
            // empty name, which no key has, so it fails as unknown.
            section = trimmed(t.substr(1, t.size() - 2));
            bool known = false;
            for (const Key& k : keys()) known = known || section == k.section;
            if (!known) return fail("unknown section [" + section + "]");
            // A section may appear more than once; a key set again later overwrites the earlier
            // value.
            syslogSeen = syslogSeen || section == "syslog";
            continue;
        }
        const auto eq = t.find('=');
        if (eq == std::string::npos) return fail("expected 'key = value' or '[section]'");
        const std::string name = trimmed(t.substr(0, eq)), value = trimmed(t.substr(eq + 1));
        // Keys before the first header have no section to belong to.
        if (section.empty()) return fail("'" + name + "' before any [section]");
        const Key* key = nullptr;
        for (const Key& k : keys())
            if (section == k.section && name == k.name) key = &k;
        if (!key) return fail("unknown key '" + name + "' in [" + section + "]");
        std::string problem;
        if (!assign(*key, value, config, &problem)) return fail(problem);
        syslogSwitched = syslogSwitched || std::holds_alternative<FlagField>(key->kind);
    }
    // A [syslog] section turns syslog on unless it says enabled = false.
    if (syslogSeen && !syslogSwitched) config.syslog.enabled = true;
    const PolicyConfig& p = config.policy;
    // Checked after all lines, so the two keys may appear in either order; equal thresholds pass.
    // These errors carry no line number.
    if (p.marginCriticalDb > p.marginWarningDb) {
        if (error) *error = path + ": [margin] critical_db lies above warning_db";
        return std::nullopt;
    }
    if (config.webhook.backoffMaxSeconds < config.webhook.backoffSeconds) {
        if (error) *error = path + ": [webhook] backoff_max_s lies below backoff_s";
        return std::nullopt;
    }
    return config;
}

std::optional<AlarmConfig> readAlarmConfig(const std::string& path, std::string* error) {
    // Binary mode keeps carriage returns, which trimmed later removes.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // errno still holds the reason the open failed.
        if (error) *error = path + ": cannot read: " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseAlarmConfig(text.str(), path, error);
}

std::string defaultAlarmConfigPath() {
    // A relative XDG_CONFIG_HOME is ignored and HOME is used instead; an unset or empty HOME then
    // yields an empty path.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/velmaren/alarms.conf";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/velmaren/alarms.conf";
    return {};
}

}  // namespace vm::alarms
