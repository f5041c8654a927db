/*
 * Parses, evaluates and describes the two signal faults, C/N ramps and lock flaps. Text is split
 * by splitFields and checked field by field with strict parsers: whole-string integers and dB
 * figures with at most one decimal. The checked fields become CnRamp or LockFlap values. cnDbAt
 * and lockedAt then give the fault's state at a time measured from startMs, and describe renders
 * it back as text.
 */
#include "sim/SignalFaults.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vm::sim {
namespace {

constexpr double kLowestCnDb = -20.0;
constexpr double kHighestCnDb = 40.0;
// Thirty days, the longest a ramp or flap may last.
constexpr int kLongestSeconds = 30 * 24 * 3600;

bool toInt(const std::string& text, long min, long max, int* out) {
    long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be one integer within min..max; a leading '+', blanks or trailing
    // characters are rejected.
    if (text.empty() || ec != std::errc() || p != end || v < min || v > max) return false;
    *out = static_cast<int>(v);
    return true;
}

// A decibel figure with at most one decimal, as the boards report it.
bool toDb(const std::string& text, double* out) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    const auto dot = text.find('.');
    // Only fixed notation within -20..40 dB, with no more than one digit after the point: "12.5"
    // passes, "12.55" and "1e1" do not.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < kLowestCnDb || v > kHighestCnDb ||
        (dot != std::string::npos && text.size() - dot > 2))
        return false;
    *out = v;
    return true;
}

std::string tenths(double db) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

std::string where(int device, int channel) { return std::to_string(device) + "/" + std::to_string(channel); }

}  // namespace

double CnRamp::cnDbAt(std::int64_t nowMs) const {
    // With no start time, elapsed counts as zero, so the ramp sits at fromDb until startMs is set.
    const std::int64_t elapsed = startMs ? nowMs - *startMs : 0;
    // A zero-second ramp goes straight to toDb.
    if (seconds <= 0 || elapsed >= std::int64_t{seconds} * 1000) return toDb;
    if (elapsed <= 0) return fromDb;
    // Example: 12 to 2 dB over 60 s, 15 s in, gives share 0.25 and 12 − 10 × 0.25 = 9.5 dB.
    const double share = static_cast<double>(elapsed) / (seconds * 1000.0);
    // Tenths, as the boards report it, so that a reading never carries more than the device could say.
    return std::round((fromDb + (toDb - fromDb) * share) * 10.0) / 10.0;
}

bool LockFlap::lockedAt(std::int64_t nowMs) const {
    const std::int64_t elapsed = startMs ? nowMs - *startMs : 0;
    // The channel is locked before the start and once seconds have run out; a seconds of 0 never
    // runs out.
    if (elapsed < 0 || (seconds > 0 && elapsed >= std::int64_t{seconds} * 1000)) return true;
    // Even periods are locked and odd ones unlocked: with 1000 ms, 0..999 is locked and 1000..1999
    // unlocked.
    return (elapsed / periodMs) % 2 == 0;
}

std::vector<std::string> splitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        std::string field = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // A blank separator drops empty fields; any other separator keeps them, so "1::2" split on
        // ':' gives three fields and the empty one then fails its parse.
        if (separator != ' ' || !field.empty()) fields.push_back(std::move(field));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

bool parseCnRamp(const std::vector<std::string>& f, CnRamp* out) {
    CnRamp r;
    // Device 1..250, channel 1..4, both figures in dB, and seconds from 0 up to thirty days.
    if (f.size() != 5 || !toInt(f[0], 1, 250, &r.device) || !toInt(f[1], 1, 4, &r.channel) || !toDb(f[2], &r.fromDb) ||
        !toDb(f[3], &r.toDb) || !toInt(f[4], 0, kLongestSeconds, &r.seconds))
        return false;
    *out = r;
    return true;
}

bool parseLockFlap(const std::vector<std::string>& f, LockFlap* out) {
    LockFlap l;
    if ((f.size() != 3 && f.size() != 4) || !toInt(f[0], 1, 250, &l.device) || !toInt(f[1], 1, 4, &l.channel) ||
        !toInt(f[2], 100, 3600000, &l.periodMs) || (f.size() == 4 && !toInt(f[3], 1, kLongestSeconds, &l.seconds)))
        return false;
    *out = l;
    return true;
}

std::string describe(const CnRamp& r) {
    return "C/N of " + where(r.device, r.channel) + " from " + tenths(r.fromDb) + " to " + tenths(r.toDb) +
           " dB over " + std::to_string(r.seconds) + " s";
}

std::string describe(const LockFlap& l) {
    return "lock of " + where(l.device, l.channel) + " flapping every " + std::to_string(l.periodMs) + " ms" +
           (l.seconds > 0 ? " for " + std::to_string(l.seconds) + " s" : std::string());
}

}  // namespace vm::sim
