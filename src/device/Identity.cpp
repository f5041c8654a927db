/*
 * Turns the identification reply into an Identity using bounds-checked reads, so a short reply
 * yields zeros instead of reading past its end.
 */
#include "device/Identity.h"

#include "link/Frames.h"

namespace vm {
namespace {

std::uint8_t byteAt(const Bytes& b, std::size_t offset) { return offset < b.size() ? b[offset] : 0; }

int bigEndian16(const Bytes& b, std::size_t offset) {
    // Both bytes must exist; for example, bytes 0x0D 0x84 give 3460.
    if (offset + 1 >= b.size()) return 0;
    return (b[offset] << 8) | b[offset + 1];
}

}  // namespace

Identity decodeIdentity(const Bytes& reply) {
    using namespace frames::identity;
    Identity id;
    id.typeCode = bigEndian16(reply, kTypeCode);
    id.serialNumber = bigEndian16(reply, kSerialNumber);
    id.controllerMajor = byteAt(reply, kVersionMajor);
    id.controllerMinor = byteAt(reply, kVersionMinor);
    id.outputSelector = byteAt(reply, kOutputSelector);
    return id;
}

}  // namespace vm
