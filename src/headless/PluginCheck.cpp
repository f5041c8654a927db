/*
 * Parses the monitoring plugins' threshold ranges and turns a status reading into one plugin
 * status line. For each requested channel, evaluateCheck appends performance data for lock, level,
 * C/N, margin and BER, judges C/N and margin against the critical range and then the warning
 * range, and raises the overall status to the worst it finds. The line holds the status name, a
 * summary led by any problems and the device's name, then "|" and the performance data.
 */
#include "headless/PluginCheck.h"

#include "headless/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vm::headless {
namespace {

// Accepts only text that from_chars reads in full as a finite number: "1.5" gives 1.5, while
// "1.5x", "+1", "", "inf" and "nan" give nothing.
std::optional<double> numberOf(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Performance values stay in the digits, sign and point the plugins' grammar allows: no exponent, so a BER of
// 1.4e-06 is written 0.0000014.
std::string plainNumber(double value) {
    // Values of magnitude 1e-3 and up, and zero, are left to jsonNumber. Smaller ones are printed
    // with 15 fixed decimals and trailing zeros trimmed: 1.4e-06 becomes "0.000001400000000" and
    // then "0.0000014". A value under 5e-16 rounds to zeros and ends as "0", or as "-0" turned to
    // "0".
    if (std::abs(value) >= 1e-3 || value == 0) return jsonNumber(value);
    char text[64];
    std::snprintf(text, sizeof text, "%.15f", value);
    std::string s = text;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Indexed by the PluginStatus values 0..3.
const char* const kStatusNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

std::string rangeText(const std::optional<PluginRange>& range) { return range ? range->text : ""; }

// The status a value takes against its warning and critical ranges.
int judged(double value, const std::optional<PluginRange>& warning, const std::optional<PluginRange>& critical) {
    // Critical is tested first, so a value that both ranges alert on reports critical; with
    // neither range given, every value is OK.
    if (critical && critical->alerts(value)) return kPluginCritical;
    if (warning && warning->alerts(value)) return kPluginWarning;
    return kPluginOk;
}

}  // namespace

// A missing start or end leaves that side open. Example: "10:" alerts at 5 but not at 12; "@0:3"
// alerts at 2 but not at 5.
bool PluginRange::alerts(double value) const {
    const bool within = (!start || value >= *start) && (!end || value <= *end);
    return inside ? within : !within;
}

std::optional<PluginRange> parsePluginRange(const std::string& text, std::string* error) {
    // Writes the reason only when error is given, and always returns nothing.
    const auto fail = [&](const std::string& why) -> std::optional<PluginRange> {
        if (error) *error = "'" + text + "' is no threshold range (" + why + ")";
        return std::nullopt;
    };
    PluginRange range;
    range.text = text;
    std::string rest = text;
    if (!rest.empty() && rest.front() == '@') {
        range.inside = true;
        rest.erase(0, 1);
    }
    if (rest.empty()) return fail("empty");
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        // A bare number is the upper end, and start keeps its default of 0, so "10" means 0..10.
        range.end = numberOf(rest);
        if (!range.end) return fail("not a number");
    } else {
        const std::string low = rest.substr(0, colon), high = rest.substr(colon + 1);
        // "~" clears the default start of 0; an empty part before the colon keeps it, so ":5"
        // means 0..5.
        if (low == "~") range.start.reset();
        else if (!low.empty() && !(range.start = numberOf(low))) return fail("not a number before ':'");
        // An empty part after the colon leaves the upper end open.
        if (!high.empty() && !(range.end = numberOf(high))) return fail("not a number after ':'");
    }
    // Example: "5:2" is refused here; "@" alone was already refused as empty once the '@' was
    // removed.
    if (range.start && range.end && *range.start > *range.end) return fail("its start lies above its end");
    return range;
}

CheckResult uncheckable(const std::string& reason) { return {kPluginUnknown, "VELMAREN UNKNOWN - " + reason}; }

CheckResult evaluateCheck(const CheckRequest& request, const StatusReading& reading) {
    // Channels index reading.demods as ch - 1 without a check, so each must be 1..4 and lie within
    // the demodulators read.
    std::vector<int> channels = request.channels;
    if (channels.empty()) channels = {1, 2, 3, 4};
    int status = kPluginOk, locked = 0, demanded = 0;
    std::vector<std::string> problems, off;
    std::optional<std::pair<double, int>> lowest;  // margin and channel
    std::string perf;
    const auto add = [&perf](const std::string& label, const std::string& value, const std::string& rest) {
        perf += (perf.empty() ? "" : " ") + ("'" + label + "'=" + value + rest);
    };
    for (int ch : channels) {
        const DemodReading& d = reading.demods[static_cast<std::size_t>(ch - 1)];
        const std::string c = "ch" + std::to_string(ch);
        // A channel is judged when its demodulator is powered or the request expects lock;
        // otherwise it gets only its locked value and is listed as off.
        const bool lockDemanded = d.powerOn || request.expectLocked;
        // In the performance data, value;warn;crit;min;max. ";;1:;0;1" gives the locked value a
        // critical range of 1:, so 0 lies outside it; a channel not demanded gets no threshold.
        add(c + "_locked", d.locked ? "1" : "0", lockDemanded ? ";;1:;0;1" : ";;;0;1");
        if (!lockDemanded) {
            off.push_back(c);
            continue;
        }
        ++demanded;
        if (d.powerOn) {
            // The level is in dBm when the reading has it converted, otherwise the raw value on
            // 0..255.
            if (d.inputLevelDbm) add(c + "_level", std::to_string(*d.inputLevelDbm) + "dBm", "");
            else add(c + "_level", std::to_string(d.inputLevelRaw), ";;;0;255");
        }
        // An unlocked demanded channel makes the check critical and gets no C/N, margin or BER
        // data.
        if (!d.locked) {
            status = kPluginCritical;
            problems.push_back(c + (d.powerOn ? " not locked" : " switched off"));
            continue;
        }
        ++locked;
        const auto judge = [&](const std::string& what, double value, const std::optional<PluginRange>& warning,
                               const std::optional<PluginRange>& critical) {
            // critical->text is used only when judged returned critical, which needs the critical
            // range present; the same holds for warning.
            const int s = judged(value, warning, critical);
            if (s == kPluginOk) return;
            status = std::max(status, s);
            problems.push_back(c + " " + what + " " + plainNumber(value) + " dB (" +
                               (s == kPluginCritical ? "critical " + critical->text : "warning " + warning->text) + ")");
        };
        add(c + "_cn", plainNumber(d.cnDb) + "dB", ";" + rangeText(request.warningCn) + ";" + rangeText(request.criticalCn));
        judge("C/N", d.cnDb, request.warningCn, request.criticalCn);
        if (d.margin) {
            const double m = d.margin->marginDb;
            add(c + "_margin", plainNumber(m) + "dB",
                ";" + rangeText(request.warningMargin) + ";" + rangeText(request.criticalMargin));
            judge("margin", m, request.warningMargin, request.criticalMargin);
            // The strict comparison keeps the earlier channel when two margins are equal.
            if (!lowest || m < lowest->first) lowest = {{m, ch}};
        }
        add(c + "_ber", plainNumber(d.ber), ";;;0");
    }
    // Example: channels 1 and 2 locked with margins 3.5 and 2, channel 3 powered but unlocked and
    // channel 4 off give "ch3 not locked; 2 of 3 locked, lowest margin 2 dB (ch2), ch4 off".
    std::string summary = std::to_string(locked) + " of " + std::to_string(demanded) + " locked";
    if (lowest) summary += ", lowest margin " + plainNumber(lowest->first) + " dB (ch" + std::to_string(lowest->second) + ")";
    for (const std::string& c : off) summary += ", " + c + " off";
    std::string text;
    for (const std::string& p : problems) text += (text.empty() ? "" : ", ") + p;
    if (!text.empty()) summary = text + "; " + summary;
    if (!request.name.empty()) summary = request.name + ": " + summary;
    // status stays within 0..2 here, so it indexes kStatusNames directly.
    return {status, std::string("VELMAREN ") + kStatusNames[status] + " - " + summary + " | " + perf};
}

}  // namespace vm::headless
