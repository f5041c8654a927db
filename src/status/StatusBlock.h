// One demodulator's 250-byte status block, copied out of the status reply, with its field readers.
#pragma once

#include "link/Frames.h"
#include "platform/Bytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vm::status {

constexpr std::size_t kBlockSize = frames::kBlockBytes;

// Big-endian numbers; a read past the block's end gives zero bytes, never memory outside it.
class StatusBlock {
public:
    StatusBlock() = default;
    // The first 250 bytes of `bytes`; a shorter span leaves the rest zero.
    explicit StatusBlock(std::span<const std::uint8_t> bytes) {
        std::copy_n(bytes.begin(), std::min(bytes.size(), kBlockSize), bytes_.begin());
    }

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

// The bytes of block `channel` (1..4, held to that range) in a status reply; shorter, or empty, where the reply
// ends early.
std::span<const std::uint8_t> blockOfReply(const Bytes& reply, int channel);
// The family mark (byte 0) of block `channel`: above kQpskMarkAbove a QPSK board. Zero past the reply's end.
bool isQpskBlock(std::span<const std::uint8_t> block);

}  // namespace vm::status
