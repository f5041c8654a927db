// One demodulator's 250-byte status block, copied out of the status reply, with its field readers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vm {
struct App;
}

namespace vm::status {

constexpr std::size_t kBlockSize = 250;
constexpr std::size_t kPayloadOffset = 32;   // where the blocks begin in the datagram
constexpr std::size_t kPayloadSize = 1000;   // four blocks
constexpr std::size_t kNameLength = 50;

// Big-endian numbers; a read past the block's end gives zero bytes, never memory outside it.
class StatusBlock {
public:
    StatusBlock() = default;
    explicit StatusBlock(const std::uint8_t* bytes) { std::copy(bytes, bytes + kBlockSize, bytes_.begin()); }

    std::uint8_t u8(std::size_t k) const { return k < kBlockSize ? bytes_[k] : 0; }
    int s8(std::size_t k) const { return static_cast<std::int8_t>(u8(k)); }
    unsigned u16(std::size_t k) const { return (u8(k) << 8) | u8(k + 1); }
    int s16(std::size_t k) const { return static_cast<std::int16_t>(u16(k)); }
    unsigned u24(std::size_t k) const { return (u16(k) << 8) | u8(k + 2); }
    std::uint32_t u32(std::size_t k) const { return (std::uint32_t{u16(k)} << 16) | u16(k + 2); }
    std::int32_t s32(std::size_t k) const { return static_cast<std::int32_t>(u32(k)); }
    bool bit(std::size_t k, int b) const { return (u8(k) >> b) & 1; }
    // An IEEE 754 double stored little-endian.
    double f64le(std::size_t k) const;
    // `length` bytes from offset k, one character each (zero bytes included).
    std::string raw(std::size_t k, std::size_t length) const;

private:
    std::array<std::uint8_t, kBlockSize> bytes_{};
};

// Copies the payload of the reply in RxBuffer (bytes 32..1031) to StatusBuffer (bytes 0..999) and returns block
// `channel` (1..4) of the copy. Bytes missing from either buffer read as zero.
StatusBlock takeBlock(App& app, int channel);

}  // namespace vm::status
