// Builds 1032-byte status replies for tests and puts them where the receive path would.
#pragma once

#include "platform/Bytes.h"
#include "control/App.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace vm::test {

class StatusReply {
public:
    static constexpr std::size_t kLength = 1032;

    StatusReply() : bytes_(kLength, 0) { std::memcpy(bytes_.data(), "KT-Net", 6); }

    // Offsets are inside block `channel` (1..4).
    StatusReply& u8(int channel, std::size_t k, std::uint8_t v) {
        bytes_.at(at(channel, k)) = v;
        return *this;
    }
    StatusReply& u16(int channel, std::size_t k, std::uint16_t v) {
        return u8(channel, k, static_cast<std::uint8_t>(v >> 8)).u8(channel, k + 1, static_cast<std::uint8_t>(v));
    }
    StatusReply& u24(int channel, std::size_t k, std::uint32_t v) {
        return u8(channel, k, static_cast<std::uint8_t>(v >> 16)).u16(channel, k + 1, static_cast<std::uint16_t>(v));
    }
    StatusReply& u32(int channel, std::size_t k, std::uint32_t v) {
        return u16(channel, k, static_cast<std::uint16_t>(v >> 16)).u16(channel, k + 2, static_cast<std::uint16_t>(v));
    }
    StatusReply& date(int channel, std::size_t k, double oleDate) {
        const auto bits = std::bit_cast<std::uint64_t>(oleDate);
        for (std::size_t i = 0; i < 8; ++i) u8(channel, k + i, static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    StatusReply& text(int channel, std::size_t k, const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i) u8(channel, k + i, static_cast<std::uint8_t>(s[i]));
        return *this;
    }
    StatusReply& resize(std::size_t n) {
        bytes_.resize(n, 0);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

    // As the receive path leaves it: copied to the start of the link's reply buffer, its length kept.
    void loadInto(App& app) const { load(app, bytes_); }
    static void load(App& app, const Bytes& datagram) { app.link.storeReply(datagram); }

private:
    static std::size_t at(int channel, std::size_t k) { return 32 + static_cast<std::size_t>(channel - 1) * 250 + k; }
    Bytes bytes_;
};

// Memo lines as one text, each line on its own row, for readable failure output.
inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace vm::test
