/*
 * Writes the settings date as the locale's short date, one blank and the long time, folded toward
 * Latin-1, and reads such a text back. parseSettingsDate tokenizes both patterns, joined by a
 * literal blank, then walks the text token by token. Literals must match exactly after the same
 * folding, numeric fields read digits, and a zone runs up to the next literal. Hours are resolved
 * and the date is range-checked only after the whole text is consumed, so the order of fields in
 * the pattern does not matter.
 */
#include "settings/SettingsDate.h"

#include "platform/Utf8.h"

#include <cstdint>
#include <vector>

namespace vm {
namespace {

// Unicode blanks that locales put into time formats (no-break, narrow no-break, thin...).
bool isBlank(std::uint32_t cp) {
    return cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Folds UTF-8 text to what a Latin-1 file can hold; broken sequences become '?'.
std::string fold(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // A code point up to 0xFF keeps its UTF-8 bytes, so the result is still UTF-8 text; only
        // characters beyond 0xFF become '?'.
        if (b0 < 0x80) {
            out += s[i++];
            continue;
        }
        const Utf8Char c = decodeUtf8At(s, i);
        // A length of 0 marks a byte that cannot be decoded; skipping exactly one byte lets
        // decoding resume at the next one.
        if (c.length == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (isBlank(c.codePoint)) out += ' ';
        else if (c.codePoint <= 0xFF) out.append(s, i, c.length);
        else out += '?';
        i += c.length;
    }
    return out;
}

enum class Field { Literal, Day, Month, Year2, Year4, Hour, Hour24, Minute, Second, Milli, AmPm, Zone };

// width is the run length, which later sets how many digits a numeric field must have.
struct Token {
    Field field;
    int width = 0;           // letters in the run
    bool twelveHour = false; // an 'h' of a pattern with AM/PM
    std::string literal;
};

// Counts how often p[i] repeats from i; "yyyy" at 0 gives 4.
int runLength(const std::string& p, std::size_t i) {
    std::size_t j = i;
    while (j < p.size() && p[j] == p[i]) ++j;
    return static_cast<int>(j - i);
}

// Adjacent literals are merged into one token, so a Zone token sees the whole separator that
// follows it.
void addLiteral(std::vector<Token>& out, const std::string& text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().field == Field::Literal) out.back().literal += text;
    else out.push_back({Field::Literal, 0, false, text});
}

// Splits a pattern exactly as formatDatePattern reads it.
void tokenize(const std::string& p, std::vector<Token>& out) {
    // AP or ap anywhere in the pattern makes every 'h' run a 12-hour field; 'H' stays 24-hour.
    const bool twelveHour = p.find("AP") != std::string::npos || p.find("ap") != std::string::npos;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        const int n = runLength(p, i);
        // A quoted run is literal text. '' stands for one quote, and an unclosed quote takes the
        // rest of the pattern.
        if (c == '\'') {
            const std::size_t end = p.find('\'', i + 1);
            if (end == i + 1) addLiteral(out, "'");
            else addLiteral(out, p.substr(i + 1, (end == std::string::npos ? p.size() : end) - i - 1));
            i = end == std::string::npos ? p.size() : end + 1;
            continue;
        }
        // AP or ap is a two-letter marker; a lone A or a falls through to the literal case below.
        if ((c == 'A' || c == 'a') && i + 1 < p.size() && p[i + 1] == (c == 'A' ? 'P' : 'p')) {
            out.push_back({Field::AmPm, 2, false, {}});
            i += 2;
            continue;
        }
        switch (c) {
        case 'd': out.push_back({Field::Day, n, false, {}}); break;
        case 'M': out.push_back({Field::Month, n, false, {}}); break;
        case 'y': out.push_back({n >= 4 ? Field::Year4 : Field::Year2, n, false, {}}); break;
        case 'h': out.push_back({Field::Hour, n, twelveHour, {}}); break;
        case 'H': out.push_back({Field::Hour24, n, false, {}}); break;
        case 'm': out.push_back({Field::Minute, n, false, {}}); break;
        case 's': out.push_back({Field::Second, n, false, {}}); break;
        case 'z': out.push_back({Field::Milli, n, false, {}}); break;
        case 't': out.push_back({Field::Zone, n, false, {}}); break;
        // Any other character, such as '/' or ':', is kept as literal text, one whole run at a
        // time.
        default: addLiteral(out, std::string(static_cast<std::size_t>(n), c)); break;
        }
        i += static_cast<std::size_t>(n);
    }
}

// Reads between min and max decimal digits at pos. Only on success does pos move past them; for
// example "7:" with min 1 and max 2 gives 7 and advances pos by one.
bool readDigits(const std::string& text, std::size_t& pos, std::size_t min, std::size_t max, int& value) {
    std::size_t k = 0;
    value = 0;
    while (k < max && pos + k < text.size() && text[pos + k] >= '0' && text[pos + k] <= '9')
        value = value * 10 + (text[pos + k++] - '0');
    if (k < min) return false;
    pos += k;
    return true;
}

// month must be 1..12; the check at the call site runs first because of short-circuit evaluation.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// ASCII-only and independent of the C locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string formatFolded(const std::string& pattern, const LocalDateTime& t) {
    return fold(formatDatePattern(pattern, t));
}

std::string formatSettingsDate(const LocaleFormats& f, const LocalDateTime& t) {
    return formatFolded(f.shortDate, t) + " " + formatFolded(f.longTime, t);
}

std::optional<LocalDateTime> parseSettingsDate(const LocaleFormats& f, const std::string& text, int referenceYear) {
    std::vector<Token> tokens;
    tokenize(f.shortDate, tokens);
    // This blank matches the one formatSettingsDate puts between the date and the time.
    addLiteral(tokens, " ");
    tokenize(f.longTime, tokens);

    LocalDateTime r;
    int hour24 = -1, hour12 = -1, pm = -1;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& tok = tokens[i];
        const std::size_t fixed = tok.width >= 2 ? 2 : 0;  // "dd" is two digits, "d" one or two
        int v = 0;
        switch (tok.field) {
        case Field::Literal: {
            const std::string lit = fold(tok.literal);
            // pos never passes text.size(), so compare cannot throw; a text that ends too early
            // fails here.
            if (text.compare(pos, lit.size(), lit) != 0) return std::nullopt;
            pos += lit.size();
            continue;
        }
        case Field::Year4:
            if (!readDigits(text, pos, 4, 4, r.year)) return std::nullopt;
            continue;
        case Field::Year2: {
            if (!readDigits(text, pos, 2, 2, v)) return std::nullopt;
            const int low = referenceYear - 80;
            // Maps a two-digit year into low..low+99. With reference year 2024, low is 1944, so
            // "43" gives 2043 and "45" gives 1945.
            r.year = low + ((v - low) % 100 + 100) % 100;
            continue;
        }
        case Field::Milli:
            // 'z' reads one to three digits; 'zzz' needs exactly three.
            if (!readDigits(text, pos, tok.width >= 3 ? 3 : 1, 3, r.millisecond)) return std::nullopt;
            continue;
        case Field::AmPm: {
            // Only an a or p followed by m is accepted, in any mix of case.
            if (pos + 2 > text.size() || lower(text[pos + 1]) != 'm') return std::nullopt;
            const char c = lower(text[pos]);
            if (c != 'a' && c != 'p') return std::nullopt;
            pm = c == 'p';
            pos += 2;
            continue;
        }
        case Field::Zone: {
            // A zone at the end takes the rest of the text; otherwise it stops at the first later
            // occurrence of the next literal.
            std::size_t end = text.size();
            if (i + 1 < tokens.size()) {
                if (tokens[i + 1].field != Field::Literal) return std::nullopt;  // nothing marks where it ends
                end = text.find(fold(tokens[i + 1].literal), pos);
                if (end == std::string::npos) return std::nullopt;
            }
            r.zone = text.substr(pos, end - pos);
            pos = end;
            continue;
        }
        default: break;
        }
        // Every other field reads one or two digits, or exactly two when its run has two or more
        // letters; for example 'd' accepts "5" or "15".
        if (!readDigits(text, pos, fixed ? 2 : 1, 2, v)) return std::nullopt;
        switch (tok.field) {
        case Field::Day: r.day = v; break;
        case Field::Month: r.month = v; break;
        case Field::Hour: (tok.twelveHour ? hour12 : hour24) = v; break;
        case Field::Hour24: hour24 = v; break;
        case Field::Minute: r.minute = v; break;
        case Field::Second: r.second = v; break;
        default: break;
        }
    }
    // Any text left after the last token is a mismatch.
    if (pos != text.size()) return std::nullopt;
    // A 24-hour value takes precedence over a 12-hour one. For a 12-hour value, 12 becomes 0
    // before 12 is added for PM, so 12 AM is 0 and 12 PM is 12. With no AM/PM token, pm stays -1
    // and the hour counts as AM.
    if (hour24 >= 0) {
        r.hour = hour24;
    } else if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12) return std::nullopt;
        r.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    }
    // Ranges are checked once every field has been read, so the day limit uses the final year and
    // month: 29 February passes only in a leap year.
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > daysInMonth(r.year, r.month)) return std::nullopt;
    if (r.year < 100 || r.year > 9999 || r.hour > 23 || r.minute > 59 || r.second > 59) return std::nullopt;
    return r;
}

}  // namespace vm
