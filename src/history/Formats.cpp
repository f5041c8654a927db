/*
 * Formats history data for files: ISO 8601 UTC times, CSV fields and numbers, the signal history
 * as CSV, and one event as a JSON object. writeHistoryCsv walks the recorder's rings channel by
 * channel. For each sample, it puts level and quality into the S2 or the QPSK columns according to
 * the sample's family.
 */
#include "history/Formats.h"

#include "history/Recorder.h"
#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vm::history {

const char* const kHistoryCsvHeader =
    "time (ISO 8601 UTC),channel,name,family,locked,lock alarm,input level (dBm; S2),input level (0..255; QPSK),"
    "C/N (dB; S2),SNR (dB; QPSK),BER,link margin (dB)";

std::string isoUtc(std::int64_t timeMs) {
    // Division truncates toward zero, so negative times need the correction below. -1 ms gives
    // seconds 0 and millis -1, which becomes seconds -1 and millis 999, that is
    // 1969-12-31T23:59:59.999Z.
    std::int64_t seconds = timeMs / 1000;
    std::int64_t millis = timeMs % 1000;
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return buf;
}

std::string csvField(const std::string& text) {
    // Otherwise each quote is doubled and the whole is wrapped in quotes: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

namespace {

template <typename T>
std::string shortestText(T value) {
    // NaN and the infinities become an empty field.
    if (!std::isfinite(value)) return "";
    char buf[32];
    // The float overload keeps the float's own digits: 0.1f gives "0.1", not the
    // "0.10000000149011612" of its double.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string csvNumber(double value) { return shortestText(value); }
std::string csvNumber(float value) { return shortestText(value); }

void writeHistoryCsv(std::ostream& out, const Recorder& recorder, int only) {
    out << kHistoryCsvHeader << "\r\n";
    for (int ch = 1; ch <= 4; ++ch) {
        // An `only` of 0 writes all four channels.
        if (only && ch != only) continue;
        const SignalRing& ring = recorder.ring(ch);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Sample& s = ring.at(i);
            const bool s2 = s.family == Family::S2;
            const std::string level = csvNumber(s.level), quality = csvNumber(s.quality);
            // Each row takes the name the channel carried at the sample's time. The margin column
            // is left empty when the sample has no margin.
            out << isoUtc(s.timeMs) << ',' << ch << ',' << csvField(recorder.nameAt(ch, s.timeMs)) << ','
                << familyName(s.family) << ',' << (s.locked ? 1 : 0) << ',' << (s.alarm ? 1 : 0) << ','
                << (s2 ? level : "") << ',' << (s2 ? "" : level) << ',' << (s2 ? quality : "") << ','
                << (s2 ? "" : quality) << ',' << csvNumber(s.ber) << ','
                << (s.margin() ? csvNumber(*s.margin()) : std::string()) << "\r\n";
        }
    }
}

std::string eventJson(const Event& e) {
    // Keys are written in a fixed order: time, channel, kind, alarm, text. The time is the same
    // ISO text the CSV uses.
    return "{\"time\":" + jsonString(isoUtc(e.timeMs)) +
           ",\"channel\":" + (e.channel ? std::to_string(e.channel) : std::string("null")) +
           ",\"kind\":" + jsonString(kindName(e.kind)) + ",\"alarm\":" + (e.alarm ? "true" : "false") +
           ",\"text\":" + jsonString(e.text) + "}";
}

}  // namespace vm::history
