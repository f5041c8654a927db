#include "status/StatusBlock.h"

#include "ui/App.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vm::status {

double StatusBlock::f64le(std::size_t k) const {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{u8(k + i)} << (8 * i);
    return std::bit_cast<double>(bits);
}

std::string StatusBlock::raw(std::size_t k, std::size_t length) const {
    std::string out(length, '\0');
    for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char>(u8(k + i));
    return out;
}

StatusBlock takeBlock(App& app, int channel) {
    const Bytes& rx = app.Socket.RxBuffer;
    Bytes& copy = app.StatusBuffer;
    if (copy.size() < kPayloadSize) copy.resize(kPayloadSize, 0);
    const std::size_t available = rx.size() > kPayloadOffset ? std::min(rx.size() - kPayloadOffset, kPayloadSize) : 0;
    if (available > 0) std::memcpy(copy.data(), rx.data() + kPayloadOffset, available);
    std::fill(copy.begin() + static_cast<std::ptrdiff_t>(available), copy.begin() + kPayloadSize, 0);
    const std::size_t index = static_cast<std::size_t>(std::clamp(channel, 1, 4) - 1);
    return StatusBlock(copy.data() + index * kBlockSize);
}

}  // namespace vm::status
