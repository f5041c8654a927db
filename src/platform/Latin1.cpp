/*
 * Converts between one-byte-per-character Latin-1 and UTF-8. Each byte at 0x80 or above becomes a
 * two-byte sequence, and the reverse direction decodes with decodeUtf8At.
 */
#include "platform/Latin1.h"

#include "platform/Utf8.h"

#include <cstdint>

namespace vm {

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else {
            // Bytes 0x80 to 0xFF map to U+0080 to U+00FF in two bytes; 0xE9 gives 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}


std::string utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const Utf8Char c = decodeUtf8At(text, i);
        // An invalid byte is copied on its own, and decoding restarts at the next byte.
        if (c.length == 0) {
            out += text[i++];
            continue;
        }
        out += c.codePoint <= 0xFF ? static_cast<char>(c.codePoint) : '?';
        i += c.length;
    }
    return out;
}

}  // namespace vm
