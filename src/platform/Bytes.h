// Byte strings used for datagrams, buffers and profile values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

using Bytes = std::vector<std::uint8_t>;

// Each char becomes one byte, with its value unchanged.
inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline void append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Appends the given bytes in the order listed.
inline void append(Bytes& out, std::initializer_list<std::uint8_t> raw) { out.insert(out.end(), raw); }

// The reverse of bytesOf: each byte becomes one char.
inline std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace vm
