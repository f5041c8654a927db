// INI-style profile files as the platform has them: sections, keys, values of one byte per character.
// Writing replaces one key's value in place and keeps every other line byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm {

// A profile file's content held in memory. Several writes followed by one save give the same
// file as writing and saving each key on its own, but replace the file only once.
class ProfileFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    ProfileFile() = default;
    explicit ProfileFile(std::string_view content);
    // A file that does not exist or cannot be read is empty.
    static ProfileFile load(const std::string& path);
    // For a file about to be rewritten: a missing file is empty, but one that exists and cannot be
    // read gives nothing (with the reason in *error), so that it is never replaced by a blank one.
    static std::optional<ProfileFile> loadForUpdate(const std::string& path, std::string* error = nullptr);

    // The value's bytes, cut to kMaxValueLength; nothing when the section or key is missing.
    // Section and key names match without regard to case; the first match counts.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // The number (from 1) of the first line that is neither blank, a comment (';' or '#'), a [section] nor a
    // key=value line; 0 when there is none.
    std::size_t firstForeignLine() const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal, or hexadecimal after "0x"/"0X"; a value that is no 32-bit integer gives the fallback.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;

    // Replaces the key's value in place, or appends the key at the end of its section, or the
    // section with the key at the end of the file. Line breaks in the value become blanks, so a
    // value can never add lines of its own.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);

    std::string content() const;

    // Replaces the file at path with this content in one step: a new file is written beside it and
    // renamed over the old one, so a failure leaves the old file whole. False on failure, with the
    // reason in *error when given. A file that exists but may not be written is not replaced.
    bool save(const std::string& path, std::string* error = nullptr) const;

private:
    struct Located {
        std::size_t header = npos;  // index of the section's header line
        std::size_t key = npos;     // index of the key's line
        std::size_t last = npos;    // last non-blank line of the section
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Located locate(std::string_view section, std::string_view key) const;
    std::string lineBreak() const;
    void terminateLast();
    static void endLine(std::string& line, const std::string& br);

    // Where the first match of each section and key stands, for reading many keys without a pass over
    // the whole file for each; made on the first read after a change.
    const std::unordered_map<std::string, std::size_t>& readIndex() const;

    std::vector<std::string> lines_;  // each with its own line break, the last one possibly without
    mutable std::optional<std::unordered_map<std::string, std::size_t>> readIndex_;
};

// One-call operations on a file, each reading it anew; a write replaces the whole file.
std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback);
int readProfileInteger(const std::string& path, std::string_view section, std::string_view key, int fallback);
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error = nullptr);

// Integer text as the profile reader takes it; nothing when it is no 32-bit integer.
std::optional<int> parseProfileInteger(std::string_view text);

}  // namespace vm
