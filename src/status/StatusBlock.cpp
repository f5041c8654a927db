/*
 * Reads fields out of a status block by offset, and cuts each channel's block out of the full
 * status reply.
 */
#include "status/StatusBlock.h"

#include "status/StatusLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vm::status {

double StatusBlock::f64le(std::size_t k) const {
    std::uint64_t bits = 0;
    // Little-endian: byte k supplies the lowest eight bits and byte k + 7 the highest.
    for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{u8(k + i)} << (8 * i);
    return std::bit_cast<double>(bits);
}

std::string StatusBlock::raw(std::size_t k, std::size_t length) const {
    std::string out(length, '\0');
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char>(u8(k + i));
    return out;
}

std::span<const std::uint8_t> blockOfReply(const Bytes& reply, int channel) {
    // The channel is clamped to 1..4. A block starting past the end of the reply gives an empty
    // span, and a cut-off one gives a shorter span.
    const std::size_t at = frames::blockOffset(std::clamp(channel, 1, 4));
    if (at >= reply.size()) return {};
    return std::span<const std::uint8_t>(reply).subspan(at, std::min(kBlockSize, reply.size() - at));
}

bool isQpskBlock(std::span<const std::uint8_t> block) {
    return !block.empty() && block[kFamilyMark] > kQpskMarkAbove;
}

}  // namespace vm::status
