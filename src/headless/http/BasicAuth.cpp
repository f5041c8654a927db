/*
 * Checks HTTP Basic authentication against bcrypt hashes. basicCredentials takes the header apart:
 * case-insensitive scheme, base64 decoding, and a split at the first colon. passwordMatches runs
 * crypt_rn with the stored hash as the setting and compares its output with that hash in constant
 * time. BasicAuth::allows ties these together, allowing every request when no users are
 * configured. isBcryptHash checks a hash's layout.
 */
#include "headless/http/BasicAuth.h"

#include <crypt.h>

#include <cctype>
#include <memory>

namespace vm::headless {
namespace {

// Any character outside the standard alphabet, '=' included, gives -1.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool sameInConstantTime(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

std::optional<std::string> decodeBase64(const std::string& text) {
    // Only padded lengths are accepted. Empty text decodes to an empty string, since the loop
    // never runs.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // '=' pads only the last group: "xx==" or "xxx=".
        int padding = 0;
        if (i + 4 == text.size() && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        unsigned bits = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded positions count as digit 0, while an '=' anywhere else gives -1 and rejects
            // the text.
            const int digit = k < 4 - static_cast<std::size_t>(padding) ? base64Digit(text[i + k]) : 0;
            if (digit < 0) return std::nullopt;
            bits = (bits << 6) | static_cast<unsigned>(digit);
        }
        // Each group of 24 bits yields three bytes: one fewer per '=', so "xx==" yields one byte
        // and "xxx=" two.
        out += static_cast<char>((bits >> 16) & 0xff);
        if (padding < 2) out += static_cast<char>((bits >> 8) & 0xff);
        if (padding < 1) out += static_cast<char>(bits & 0xff);
    }
    return out;
}

std::optional<std::pair<std::string, std::string>> basicCredentials(const std::string& header) {
    if (!startsWithNoCase(header, "Basic ")) return std::nullopt;
    std::string encoded = header.substr(6);
    // Extra blanks after the scheme are skipped. An all-blank rest becomes empty and later fails
    // for lack of a colon.
    encoded.erase(0, encoded.find_first_not_of(' '));
    const auto decoded = decodeBase64(encoded);
    // A NUL would end the password early for crypt, letting a prefix of the password pass for all of it.
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    const std::size_t colon = decoded->find(':');
    // Split at the first colon, so the password may hold colons but the user name cannot.
    if (colon == std::string::npos) return std::nullopt;
    return std::make_pair(decoded->substr(0, colon), decoded->substr(colon + 1));
}

bool isBcryptHash(const std::string& hash) {
    // Layout "$2b$12$" followed by 53 characters, 60 in all.
    if (hash.size() != 60 || hash[0] != '$' || hash[1] != '2' || hash[3] != '$' || hash[6] != '$') return false;
    if (hash[2] != 'a' && hash[2] != 'b' && hash[2] != 'y') return false;
    if (!std::isdigit(static_cast<unsigned char>(hash[4])) || !std::isdigit(static_cast<unsigned char>(hash[5])))
        return false;
    const int cost = (hash[4] - '0') * 10 + (hash[5] - '0');
    // Two-digit cost 04..31; "03" or "32" is rejected.
    if (cost < 4 || cost > 31) return false;
    for (std::size_t i = 7; i < hash.size(); ++i) {
        const char c = hash[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '/') return false;
    }
    return true;
}

bool passwordMatches(const std::string& password, const std::string& hash) {
    // Rejected for the same reason as in basicCredentials, since c_str() would end at the NUL.
    if (password.find('\0') != std::string::npos) return false;
    // crypt_data is some 32 KiB: on the heap, one per call, as workers check passwords at once.
    auto data = std::make_unique<crypt_data>();
    // The stored hash serves as setting, so crypt_rn reuses its variant, cost and salt. A null
    // result counts as no match.
    const char* made = crypt_rn(password.c_str(), hash.c_str(), data.get(), static_cast<int>(sizeof(crypt_data)));
    return made && sameInConstantTime(made, hash);
}

bool BasicAuth::allows(const std::string& authorizationHeader) const {
    // No configured users means no check at all.
    if (users_.empty()) return true;
    const auto credentials = basicCredentials(authorizationHeader);
    if (!credentials) return false;
    const auto user = users_.find(credentials->first);
    if (user == users_.end()) {
        // As slow as a known user, so the answer's time does not tell which user names exist.
        passwordMatches(credentials->second, users_.begin()->second);
        return false;
    }
    return passwordMatches(credentials->second, user->second);
}

}  // namespace vm::headless
