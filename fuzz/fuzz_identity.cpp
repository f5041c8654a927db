// Identification replies of any length: the pure decoder, and the identification update that fills the labels
// and the output selector from the reply the receive path left in the link, or, for a reply too short for the
// identification fields, shows the size error and leaves them as they were.
#include "FuzzCommon.h"

#include "device/Identity.h"
#include "control/GeneralControls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    static test::TestApp& t = fuzz::program();
    App& app = t.app;
    const Bytes reply(data, data + std::min<std::size_t>(size, 64));

    const Identity id = decodeIdentity(reply);
    Bytes padded = reply;
    padded.resize(std::max(padded.size(), frames::identity::kMinimumBytes), 0);
    // A field the end cuts in two reads as zero as a whole.
    Identity expected = decodeIdentity(padded);
    if (reply.size() == frames::identity::kTypeCode + 1) expected.typeCode = 0;
    if (reply.size() == frames::identity::kSerialNumber + 1) expected.serialNumber = 0;
    fuzz::check(id == expected, "a short reply does not read as zero-filled");
    fuzz::check(id.typeCode >= 0 && id.typeCode <= 0xFFFF && id.serialNumber >= 0 && id.serialNumber <= 0xFFFF,
                "a 16-bit field outside 0..65535");
    fuzz::check(id.controllerMajor >= 0 && id.controllerMajor <= 255 && id.controllerMinor >= 0 &&
                    id.controllerMinor <= 255,
                "a version byte outside 0..255");

    // Bytes past a short reply are those of an earlier datagram; zero them so that each input stands alone.
    app.link.zeroReply(64);
    app.link.storeReply(reply);
    const int before = app.general.state().deviceTypeCode;
    const bool whole = app.general.showIdentity();
    fuzz::check(whole == (reply.size() >= frames::identity::kMinimumBytes),
                "a reply was taken for an identification or refused by a wrong length");
    const int shown = whole ? decodeIdentity(reply).typeCode : before;
    fuzz::check(app.general.state().deviceTypeCode == shown && app.model["Label39"].tag() == shown,
                whole ? "the type code shown is not the one decoded" : "a short reply changed the type code shown");
    fuzz::check(whole || app.window.commentLine().text() == texts::kSizeError, "a short reply without the size error");
    return 0;
}
