// The one UTF-8 decoder of the program: the window model holds UTF-8, files and the device hold bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vm {

struct Utf8Char {
    std::size_t length = 0;     // bytes of the sequence; 0 when the bytes at the position are no valid UTF-8
    std::uint32_t codePoint = 0;
};

// The character at text[i] (i < text.size()). Strict: overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes and sequences cut by the end of the text are all invalid.
constexpr Utf8Char decodeUtf8At(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return {1, b0};
    std::size_t length = 0;
    std::uint32_t cp = 0, lowest = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1Fu; lowest = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0Fu; lowest = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07u; lowest = 0x10000; }
    else return {};
    if (i + length > text.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {length, cp};
}

}  // namespace vm
