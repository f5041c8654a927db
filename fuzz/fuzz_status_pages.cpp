// The status pages of both families drawn from any 1032-byte status reply, in every locale, into a panel of
// either family: the gauge stays on its scale and the memo keeps a page's shape.
#include "FuzzCommon.h"
#include "Locales.h"

#include "link/Frames.h"
#include "control/Monitoring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm;
    static test::TestApp& t = fuzz::program();
    App& app = t.app;
    fuzz::Input in(data, size);
    t.env.locale.set(fuzz::localeFrom(in));
    const std::uint8_t flags = in.byte();
    app.reading.statusDisplayEnabled = (flags & 0x10) == 0;

    // As the receive path leaves it: the reply kept in the link.
    Bytes reply = in.bytes(frames::kStatusReplyBytes);
    reply.resize(frames::kStatusReplyBytes, 0);
    app.link.storeReply(reply);

    for (int ch = 1; ch <= 4; ++ch) {
        const bool qpsk = (flags >> (ch - 1)) & 1;
        app.reading.showStatusPage(ch, qpsk ? Family::Qpsk : Family::S2);
        ChannelPanel& panel = qpsk ? app.window.qpsk(ch) : app.window.s2(ch);
        const Component& gauge = *panel.gauge;
        fuzz::check(gauge.progress() >= gauge.minValue() && gauge.progress() <= gauge.maxValue(),
                    "gauge outside its scale on channel " + std::to_string(ch));
        fuzz::check(panel.memo->lines().size() <= 24, "a status page longer than a page");
    }
    return 0;
}
