// KT-Net datagrams on the wire: the magic, the frame sizes, the request codes and the identification reply,
// each described once for the request builders, the receive path, the decoders, the simulator and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vm::frames {

inline constexpr std::string_view kMagic = "KT-Net";
inline constexpr std::string_view kIpControllerMagic = "DDToIP";  // replies of IP output controllers

// Devices from this type code on have IP outputs instead of four ASI outputs, and take the "DDToIP" forms of
// Reset and Do Not Send TS.
inline constexpr int kIpOutputTypeCode = 3520;

// Every KT-Net request and reply: the magic, then two code bytes.
inline constexpr std::size_t kCode1Offset = 6;
inline constexpr std::size_t kCode2Offset = 7;

// Frame sizes.
inline constexpr std::size_t kHeaderBytes = 32;        // status reply header, before the four blocks
inline constexpr std::size_t kBlockBytes = 250;        // one demodulator's status block or programming record
inline constexpr std::size_t kBlocks = 4;
inline constexpr std::size_t kNameBytes = 50;          // a channel name in a status block or record
inline constexpr std::size_t kStatusReplyBytes = kHeaderBytes + kBlocks * kBlockBytes;  // 1032
inline constexpr std::size_t kProgrammingAckBytes = 25;  // reply to Enable On, Load Data and Enable Off
inline constexpr std::size_t kLoadDataHeaderBytes = 18;
inline constexpr std::size_t kLoadDataTextBytes = 24;
inline constexpr std::size_t kLoadDataBytes = kLoadDataHeaderBytes + kLoadDataTextBytes + kBlocks * kBlockBytes;

// Where block `channel` (1..4) begins in a status reply.
constexpr std::size_t blockOffset(int channel) {
    return kHeaderBytes + static_cast<std::size_t>(channel - 1) * kBlockBytes;
}

// A KT-Net request: the magic, two code bytes and what follows them.
struct RequestCode {
    std::uint8_t code1;
    std::uint8_t code2;
};
namespace request {
inline constexpr RequestCode kQuery{0x00, 0x00};
inline constexpr RequestCode kReset{0xFF, 0x00};
inline constexpr RequestCode kSetOutputStep1{0x11, 0x02};
inline constexpr RequestCode kSetOutputStep2{0x11, 0x01};
inline constexpr RequestCode kStoreOutputSelector{0x11, 0x81};
inline constexpr RequestCode kDoNotSendTs{0x01, 0x00};
inline constexpr RequestCode kReadData{0x09, 0x07};
inline constexpr RequestCode kEnableOn{0x05, 0x07};
inline constexpr RequestCode kLoadData{0x08, 0x07};
inline constexpr RequestCode kEnableOff{0x04, 0x07};
// The output selector value of a Set Output request (low four bits: 1, 2, 4 or 8).
inline constexpr std::size_t kSelectorOffset = 8;
// A Load Data request carries the four programming records after its header and text.
inline constexpr std::size_t kLoadDataRecordsOffset = kLoadDataHeaderBytes + kLoadDataTextBytes;
}  // namespace request

// The identification reply (the answer to every general control, and the header of the status reply).
namespace identity {
inline constexpr std::size_t kOutputSelector = 8;  // u8: 1, 2, 4 or 8
inline constexpr std::size_t kTypeCode = 16;       // u16 big-endian: 3460 for a KT-3460
inline constexpr std::size_t kSerialNumber = 18;   // u16 big-endian
inline constexpr std::size_t kVersionMajor = 23;   // u8, controller firmware
inline constexpr std::size_t kVersionMinor = 24;   // u8
inline constexpr std::size_t kMinimumBytes = 25;
}  // namespace identity

}  // namespace vm::frames
