/*
 * Holds a profile file as a vector of lines, each keeping its own line break, and rewrites only
 * the lines a write touches. classify decides for each line whether it is a header, an entry or
 * something else, and locate, readIndex, hasSection and firstForeignLine are all passes over its
 * results. Reads go through readIndex, a lazily built map from lower-cased section and key to a
 * line index, which writeString discards before changing any lines. A write replaces a value in
 * place, appends after the section's last non-blank line, or adds a section at the end, using the
 * file's first line break. The free functions load, act and save in one call.
 */
#include "settings/ProfileFile.h"

#include "settings/ReplaceFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vm {
namespace {

// UTF-8 byte order mark; classify strips it from the first line only.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only spaces and tabs are trimmed; a CR that is part of a line break is removed by withoutBreak
// instead.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Case folding covers ASCII A-Z only, so any other byte, including those of UTF-8 characters, must
// match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Strips an LF and then a CR, so LF, CRLF and a lone trailing CR all count as the break: "a\r\n"
// gives "a".
std::string_view withoutBreak(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The removed tail, for example "\r\n" for "k=v\r\n", or empty for a last line that has no break.
std::string_view breakOf(std::string_view line) { return line.substr(withoutBreak(line).size()); }

struct LineInfo {
    enum Type { Other, Header, Entry } type = Other;
    std::string_view name;   // section or key name
    std::string_view value;  // for entries
    bool blank = false;
};

// A trimmed line that starts with '[' is a header whose name runs to the first ']', or to the end
// if there is none, so "[ Main ] x" names section Main. Otherwise the first '=' splits name from
// value, and the value keeps its blanks. An empty name or no '=' leaves the line Other, while
// ";a=b" counts as an entry named ";a".
LineInfo classify(std::string_view line, bool firstLine) {
    LineInfo info;
    std::string_view text = withoutBreak(line);
    if (firstLine && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    const std::string_view trimmed = trim(text);
    info.blank = trimmed.empty();
    if (!trimmed.empty() && trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        info.type = LineInfo::Header;
        info.name = trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return info;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return info;
    info.name = trim(text.substr(0, eq));
    if (info.name.empty()) return info;
    info.type = LineInfo::Entry;
    info.value = text.substr(eq + 1);
    return info;
}

// Section and key as one lookup key, without regard to case (the names themselves hold no line feed).
std::string indexKey(std::string_view section, std::string_view key) {
    // Names never contain a line feed, so using one as the separator keeps ("ab","c") and
    // ("a","bc") apart.
    std::string k;
    k.reserve(section.size() + key.size() + 1);
    for (char c : section) k += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    k += '\n';
    for (char c : key) k += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return k;
}

// Each CR and LF becomes a blank, so "a\r\nb" is written as "a  b" and stays on one line.
std::string sanitized(std::string_view value) {
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

// Splits after each LF and keeps it with its line, while CRs stay in the text, so every break
// survives byte for byte. "a\nb" gives "a\n" and "b"; empty content gives no lines.
ProfileFile::ProfileFile(std::string_view content) {
    while (!content.empty()) {
        const std::size_t nl = content.find('\n');
        const std::size_t len = nl == std::string_view::npos ? content.size() : nl + 1;
        lines_.emplace_back(content.substr(0, len));
        content.remove_prefix(len);
    }
}

ProfileFile ProfileFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unopenable file reads as empty, so every read returns its fallback.
    if (!in) return ProfileFile();
    std::ostringstream s;
    s << in.rdbuf();
    return ProfileFile(s.str());
}

std::optional<ProfileFile> ProfileFile::loadForUpdate(const std::string& path, std::string* error) {
    std::error_code ec;
    // A file is taken as empty only when it is known not to exist; if the existence check itself
    // failed (ec set), the read below decides.
    if (!std::filesystem::exists(path, ec) && !ec) return ProfileFile();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    if (in) s << in.rdbuf();
    // If the open or the read failed, the old content is unknown, so nothing is returned rather
    // than an empty file that a save would write over it.
    if (!in || in.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return ProfileFile(s.str());
}

// A single pass: the first header with the section's name sets header and last, and any later
// header ends the search. Inside the section, last follows each non-blank line and key takes the
// first entry with that name. With no such section, all three stay npos.
ProfileFile::Located ProfileFile::locate(std::string_view section, std::string_view key) const {
    Located at;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo info = classify(lines_[i], i == 0);
        if (info.type == LineInfo::Header) {
            if (at.header != npos) break;  // only the first section of that name counts
            if (sameName(info.name, section)) at.header = at.last = i;
            continue;
        }
        if (at.header == npos) continue;
        if (!info.blank) at.last = i;
        if (info.type == LineInfo::Entry && at.key == npos && sameName(info.name, key)) at.key = i;
    }
    return at;
}

// Built once and kept until writeString resets it. A repeated section is skipped as a whole, and
// emplace keeps a key's first line, which matches locate's choice.
const std::unordered_map<std::string, std::size_t>& ProfileFile::readIndex() const {
    if (readIndex_) return *readIndex_;
    auto& index = readIndex_.emplace();
    std::unordered_map<std::string, bool> sectionsSeen;  // lower-case name -> seen
    std::string current;
    bool counts = false;  // only the first section of a name counts, as locate() has it
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo info = classify(lines_[i], i == 0);
        if (info.type == LineInfo::Header) {
            current = indexKey(info.name, "");
            counts = sectionsSeen.emplace(current, true).second;
        } else if (info.type == LineInfo::Entry && counts) {
            // indexKey("", name) begins with the separator, and substr(1) drops it because current
            // already ends with one.
            index.emplace(current + indexKey("", info.name).substr(1), i);  // the first key of a name counts
        }
    }
    return index;
}

std::optional<std::string> ProfileFile::find(std::string_view section, std::string_view key) const {
    const auto& index = readIndex();
    const auto it = index.find(indexKey(section, key));
    if (it == index.end()) return std::nullopt;
    // Classifies the indexed line again to get its value. A longer value is cut to
    // kMaxValueLength, so 3000 bytes give 2047.
    const std::string_view value = classify(lines_[it->second], it->second == 0).value;
    return std::string(value.substr(0, kMaxValueLength));
}

bool ProfileFile::hasSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo info = classify(lines_[i], i == 0);
        if (info.type == LineInfo::Header && sameName(info.name, section)) return true;
    }
    return false;
}

// Line numbers count from 1, which leaves 0 free to mean none.
std::size_t ProfileFile::firstForeignLine() const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo info = classify(lines_[i], i == 0);
        if (info.type != LineInfo::Other || info.blank) continue;
        const std::string_view t = trim(withoutBreak(lines_[i]));
        // The line is Other and not blank, so its trimmed text has a first character.
        if (t.front() != ';' && t.front() != '#') return i + 1;
    }
    return 0;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = find(section, key);
    return v ? *v : std::string(fallback);
}

int ProfileFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    auto v = find(section, key);
    if (!v) return fallback;
    return parseProfileInteger(*v).value_or(fallback);
}

// The first line that ends in LF sets the style, CRLF or LF; a file with no LF at all uses the
// platform's break.
std::string ProfileFile::lineBreak() const {
    for (const std::string& line : lines_)
        if (!line.empty() && line.back() == '\n') return std::string(breakOf(line));
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
}

// Gives a line without a line feed the file's line break; a lone CR at its end was its break.
void ProfileFile::endLine(std::string& line, const std::string& br) {
    // An empty line, or one that already ends in LF, is left as it is.
    if (line.empty() || line.back() == '\n') return;
    if (line.back() == '\r') line.pop_back();
    // A CR still ending the text would pair with a bare LF and be read as part of the break.
    line += !line.empty() && line.back() == '\r' && br == "\n" ? "\r\n" : br;
}

void ProfileFile::terminateLast() {
    // Ensures that anything appended after the last line starts on a line of its own.
    if (!lines_.empty()) endLine(lines_.back(), lineBreak());
}

void ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // The index is reset first because an inserted line shifts the indices it holds.
    readIndex_.reset();
    const std::string v = sanitized(value);
    const std::string br = lineBreak();
    const Located at = locate(section, key);
    if (at.key != npos) {
        std::string& line = lines_[at.key];
        const std::string ending(breakOf(line));
        // Keeps everything up to and including the first '=', with the key's spelling and spacing,
        // plus the old break: "Key = old\r\n" written with "new" becomes "Key =new\r\n".
        line = line.substr(0, line.find('=') + 1) + v + ending;
        return;
    }
    const std::string entry = std::string(key) + "=" + v + br;
    // The entry goes right after the section's last non-blank line, so the blank lines before the
    // next section stay after the new key.
    if (at.header != npos) {
        std::string& before = lines_[at.last];
        endLine(before, br);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.last + 1), entry);
        return;
    }
    terminateLast();
    // Puts a blank line between the old text and the new section unless the file already ends with
    // one.
    if (!lines_.empty() && !classify(lines_.back(), lines_.size() == 1).blank) lines_.push_back(br);
    lines_.push_back("[" + std::string(section) + "]" + br);
    lines_.push_back(entry);
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

std::string ProfileFile::content() const {
    std::string out;
    for (const std::string& line : lines_) out += line;
    return out;
}

bool ProfileFile::save(const std::string& path, std::string* error) const { return replaceFile(path, content(), error); }

// Hexadecimal needs at least one digit after "0x" and accepts up to 0xFFFFFFFF. Values above
// 0x7FFFFFFF wrap to negative, so 0xFFFFFFFF gives -1.
std::optional<int> parseProfileInteger(std::string_view text) {
    text = trim(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t v = 0;
        for (char c : text.substr(2)) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + static_cast<std::uint64_t>(d);
            // Checked after each digit so the 64-bit sum cannot overflow; a ninth significant
            // digit fails.
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        // Eight hex digits cover the whole 32 bits, as the platform reads them.
        return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // 2147483648 is allowed through here so that "-2147483648" parses; the check below refuses
        // it without a minus sign.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    // Example: "2147483648" fails here, while "-2147483648" has become -2147483648 and passes.
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int>(v);
}

std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    return ProfileFile::load(path).readString(section, key, fallback);
}

int readProfileInteger(const std::string& path, std::string_view section, std::string_view key, int fallback) {
    return ProfileFile::load(path).readInteger(section, key, fallback);
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
    // loadForUpdate is used rather than load, so an unreadable file is reported instead of being
    // replaced.
    std::optional<ProfileFile> file = ProfileFile::loadForUpdate(path, error);
    if (!file) return false;
    file->writeString(section, key, value);
    return file->save(path, error);
}

}  // namespace vm
