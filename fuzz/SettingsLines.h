// Line-level checks of a settings file before and after a save, shared by the settings round-trip targets.
#pragma once

#include "FuzzCommon.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm::fuzz {

inline std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A line's text without its break: LF, CR LF, or a lone CR at the very end of the file.
inline std::string_view withoutBreak(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

inline std::vector<std::string> linesOf(std::string_view content) {
    std::vector<std::string> lines;
    while (!content.empty()) {
        const std::size_t nl = content.find('\n');
        const std::size_t len = nl == std::string_view::npos ? content.size() : nl + 1;
        lines.emplace_back(content.substr(0, len));
        content.remove_prefix(len);
    }
    return lines;
}

// A line may be changed by a save when it names one of the keys written (in any section: only the first match
// is replaced, so this errs on the side of checking less).
inline bool namesWrittenKey(std::string_view line, bool first, const std::set<std::string>& lowerKeys) {
    std::string_view text = withoutBreak(line);
    if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::string_view t = trimBlanks(text);
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || (!t.empty() && t.front() == '[')) return false;
    return lowerKeys.count(lowerAscii(std::string(trimBlanks(text.substr(0, eq))))) > 0;
}

// Every line of `before` that names none of the written keys is in `after`, in the same order and byte for
// byte; only the last line, when it had no line break, may gain one.
inline void checkOtherLinesKept(const std::string& before, const std::string& after,
                                const std::set<std::string>& lowerKeys) {
    const std::vector<std::string> a = linesOf(before), b = linesOf(after);
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (namesWrittenKey(a[i], i == 0, lowerKeys)) continue;
        const bool unterminated = a[i].back() != '\n';
        const auto same = [&](const std::string& line) {
            if (line == a[i]) return true;
            return unterminated && line.back() == '\n' && withoutBreak(line) == withoutBreak(a[i]);
        };
        while (j < b.size() && !same(b[j])) ++j;
        if (j == b.size()) fail("line " + std::to_string(i + 1) + " of the file was changed or lost by a save");
        ++j;
    }
}

}  // namespace vm::fuzz
