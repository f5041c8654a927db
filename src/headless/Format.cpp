/*
 * Turns status readings, identities, command results and programme plans into Records of typed
 * Fields, then renders a list of them as an aligned table, JSON lines or CSV. A Field holds its
 * value as text: numbers and booleans already in JSON form, plus an optional shown form used only
 * by the table and an inTable flag. The table titles and the CSV header are both taken from the
 * first record, so every builder here gives each record of a list the same keys in the same order.
 * Times are UTC with milliseconds, worked out here from the millisecond count.
 */
#include "headless/Format.h"

#include "channel/RecordLayout.h"
#include "channel/RecordReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <span>

namespace vm::headless {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t z, int* year, int* month, int* day) {
    // Counts days from 1 March of year 0, so a leap day falls at the end of its year; an era is
    // 400 years or 146097 days, and a negative z is floored. Example z=0: z 719468, era 4, doe
    // 135080, yoe 369, doy 306.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March, so mp 10 and 11 are January and February of the next civil
    // year, which is why the year gains one. Continuing z=0: mp 10 gives day 1, month 1, year
    // 1970.
    const std::int64_t mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// Changes ASCII letters only; every other byte, UTF-8 ones included, passes unchanged.
std::string upper(std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return s;
}

// The width of a UTF-8 text in characters, for aligning table columns.
std::size_t displayWidth(const std::string& s) {
    // Counts each byte that is not a continuation byte (10xxxxxx), which gives one per code point:
    // "é" is two bytes but width 1.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string isoTime(std::int64_t utcMs) {
    // Division truncates toward zero, so a negative time leaves a negative remainder; borrowing a
    // day brings ms into 0..86399999. Example -1: days -1, ms 86399999, giving
    // 1969-12-31T23:59:59.999Z.
    std::int64_t days = utcMs / 86400000, ms = utcMs % 86400000;
    if (ms < 0) {
        ms += 86400000;
        --days;
    }
    int y = 0, mo = 0, d = 0;
    civilFromDays(days, &y, &mo, &d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", y, mo, d, static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    return buf;
}

std::string jsonNumber(double value) {
    // JSON has no NaN or infinity, so those become null. Zero, negative zero included, is written
    // as "0"; any other value gets to_chars's shortest text that reads back to the same double.
    if (!std::isfinite(value)) return "null";
    if (value == 0.0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

std::string csvField(const std::string& text) {
    // Quotes only text that holds a comma, quote, CR or LF, and doubles each quote inside it: a"b
    // becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

Field textField(std::string key, std::string value) { return {std::move(key), Field::Kind::Text, std::move(value), {}}; }
Field numberField(std::string key, double value) {
    // A non-finite value becomes a null field, not a number field.
    return std::isfinite(value) ? Field{std::move(key), Field::Kind::Number, jsonNumber(value), {}} : nullField(std::move(key));
}
Field integerField(std::string key, long long value) {
    return {std::move(key), Field::Kind::Number, std::to_string(value), {}};
}
// shown serves only the table: 0.000123 shows as 1.23e-04 there, while JSON and CSV keep the full
// text. A null field stays null.
Field scientificField(std::string key, double value) {
    Field f = numberField(std::move(key), value);
    if (f.kind == Field::Kind::Number) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2e", value);
        f.shown = buf;
    }
    return f;
}
Field booleanField(std::string key, bool value) { return {std::move(key), Field::Kind::Boolean, value ? "true" : "false", {}}; }
Field nullField(std::string key) { return {std::move(key), Field::Kind::Null, "", {}}; }

// Text goes through jsonString, nulls become null, and numbers and booleans are written raw
// because their text is already JSON; out.size() > 1 means a field has already been written.
std::string jsonLine(const Record& record) {
    std::string out = "{";
    for (const Field& f : record) {
        if (out.size() > 1) out += ",";
        out += jsonString(f.key) + ":";
        switch (f.kind) {
        case Field::Kind::Text: out += jsonString(f.text); break;
        case Field::Kind::Null: out += "null"; break;
        default: out += f.text; break;
        }
    }
    return out + "}\n";
}

std::string csvHeader(const Record& record) {
    std::string out;
    for (const Field& f : record) out += (out.empty() ? "" : ",") + csvField(f.key);
    return out + "\r\n";
}

// A null field's text is empty, so an unknown value becomes an empty CSV cell.
std::string csvLine(const Record& record) {
    std::string out;
    bool first = true;
    for (const Field& f : record) {
        if (!first) out += ",";
        first = false;
        out += csvField(f.text);
    }
    return out + "\r\n";
}

std::vector<Record> statusRecords(const StatusReading& reading, const std::string& device, std::int64_t utcMs) {
    std::vector<Record> out;
    const std::string time = isoTime(utcMs);
    // Gives one record per demodulator, each with the same keys in the same order, so the first
    // record's CSV header fits every row.
    for (const DemodReading& d : reading.demods) {
        Record r;
        r.push_back(textField("time", time));
        r.push_back(textField("device", device));
        r.push_back(integerField("channel", d.channel));
        r.push_back(textField("family", familyName(d.family)));
        r.push_back(booleanField("power_on", d.powerOn));
        r.push_back(booleanField("locked", d.locked));
        r.push_back(d.inputLevelDbm ? integerField("input_level_dbm", *d.inputLevelDbm) : nullField("input_level_dbm"));
        r.push_back(integerField("input_level_raw", d.inputLevelRaw));
        r.push_back(numberField("cn_db", d.cnDb));
        // Unknown while unlocked, switched off or on a code without a reference figure: null, never a number.
        r.push_back(d.margin ? numberField("margin_db", d.margin->marginDb) : nullField("margin_db"));
        // Kept out of the table but present in JSON and CSV.
        Field required = d.margin ? numberField("required_cn_db", d.margin->requiredCnDb) : nullField("required_cn_db");
        required.inTable = false;
        r.push_back(std::move(required));
        r.push_back(scientificField("ber", d.ber));
        r.push_back(textField("standard", d.standard));
        r.push_back(textField("modulation", d.modulation));
        r.push_back(textField("code_rate", d.codeRate));
        r.push_back(integerField("symbol_rate_ksps", d.symbolRateKsps));
        r.push_back(textField("name", d.name));
        out.push_back(std::move(r));
    }
    return out;
}

Record identityRecord(const Identity& identity, const std::string& device, std::int64_t utcMs) {
    return {textField("time", isoTime(utcMs)),
            textField("device", device),
            textField("type", typeName(identity)),
            integerField("type_code", identity.typeCode),
            integerField("serial", identity.serialNumber),
            textField("controller_version", controllerVersion(identity)),
            booleanField("ip_outputs", identity.hasIpOutputs()),
            integerField("output", outputNumber(identity.outputSelector))};
}

Record resultRecord(const std::string& command, const std::string& result, const std::string& device,
                    std::int64_t utcMs) {
    return {textField("time", isoTime(utcMs)), textField("device", device), textField("command", command),
            textField("result", result)};
}

std::vector<Record> programRecords(const ProgramPlan& plan) {
    std::vector<Record> out;
    // Stops after kRecords, or at the last whole record plan.records holds, so a short buffer
    // yields fewer rows and never a partial one.
    for (std::size_t i = 0; i < record::kRecords && (i + 1) * record::kRecordBytes <= plan.records.size(); ++i) {
        const record::RecordReading x =
            record::readRecord(std::span<const std::uint8_t>(plan.records).subspan(i * record::kRecordBytes, record::kRecordBytes));
        // A field of the other family stays in the record as null, so every channel has the same
        // keys and the CSV columns line up.
        const auto qpskOnly = [&x](Field f) { return x.qpsk ? f : nullField(f.key); };
        const auto s2Only = [&x](Field f) { return x.qpsk ? nullField(f.key) : f; };
        out.push_back({integerField("channel", static_cast<long long>(i + 1)),
                       textField("family", x.qpsk ? "qpsk" : "s2"),
                       textField("mode", x.programming ? (x.store ? "program+store" : "program") : "read-only"),
                       integerField("set", plan.set[i]),
                       booleanField("power_on", !x.standby),
                       x.channelMHz ? integerField("channel_mhz", *x.channelMHz) : nullField("channel_mhz"),
                       integerField("lnb_mhz", x.lnbMHz),
                       integerField("if_mhz", x.ifMHz),
                       booleanField("if_below_lnb", x.ifBelowLnb),
                       integerField("symbol_rate_ksps", x.symbolRateKsps),
                       qpskOnly(textField("fec", record::fecSettingName(x.fecSetting))),
                       qpskOnly(booleanField("afc", x.afc)),
                       booleanField("tei", x.tei),
                       s2Only(booleanField("auto_search", x.autoSearch)),
                       s2Only(textField("clock", x.continuousClock ? "continuous" : "punctured")),
                       textField("name", x.name)});
    }
    return out;
}

std::string tableText(const std::vector<Record>& records) {
    if (records.empty()) return "";
    // Fields not meant for the table are dropped first; the titles and the column count come from
    // what is left of the first record.
    std::vector<Record> shown;
    for (const Record& r : records) {
        shown.emplace_back();
        std::copy_if(r.begin(), r.end(), std::back_inserter(shown.back()), [](const Field& f) { return f.inTable; });
    }
    const Record& head = shown.front();
    std::vector<std::size_t> widths;
    for (const Field& f : head) widths.push_back(f.key.size());
    // A null shows as "-", and shown text, where set, replaces the value.
    const auto cell = [](const Field& f) {
        return f.kind == Field::Kind::Null ? std::string("-") : f.shown.empty() ? f.text : f.shown;
    };
    for (const Record& r : shown)
        for (std::size_t i = 0; i < r.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(cell(r[i])));
    // Pads each cell except the last to its column's width plus two spaces: in a column of width
    // 6, "true" gets 4 spaces.
    const auto line = [&widths](const std::vector<std::string>& cells) {
        std::string out;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            out += cells[i];
            if (i + 1 < cells.size()) out += std::string(widths[i] - displayWidth(cells[i]) + 2, ' ');
        }
        return out + "\n";
    };
    std::vector<std::string> titles;
    for (const Field& f : head) titles.push_back(upper(f.key));
    std::string out = line(titles);
    for (const Record& r : shown) {
        std::vector<std::string> cells;
        for (const Field& f : r) cells.push_back(cell(f));
        out += line(cells);
    }
    return out;
}

std::string render(OutputFormat format, const std::vector<Record>& records, bool withHeader) {
    // An empty list gives empty output even when a header is asked for, so no lone title line or
    // CSV header appears.
    if (records.empty()) return "";
    std::string out;
    switch (format) {
    case OutputFormat::Table:
        out = tableText(records);
        // Without a header only the title line is cut; the column widths still come from these
        // records alone.
        if (!withHeader) out.erase(0, out.find('\n') + 1);
        break;
    case OutputFormat::Json:
        // JSON lines have no header, so withHeader does not apply here.
        for (const Record& r : records) out += jsonLine(r);
        break;
    case OutputFormat::Csv:
        if (withHeader) out += csvHeader(records.front());
        for (const Record& r : records) out += csvLine(r);
        break;
    }
    return out;
}

}  // namespace vm::headless
