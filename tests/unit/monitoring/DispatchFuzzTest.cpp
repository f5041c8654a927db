#include "unit/monitoring/MonitoringFixture.h"

#include <random>

namespace vm {
namespace {

using test::MonitoringTest;

// Random status replies straight into the dispatch: whatever the bytes, the program keeps one panel per place,
// a page of a known shape in it, and reads nothing outside its buffers (the sanitizer build checks that part).
TEST_F(MonitoringTest, RandomRepliesThroughTheDispatch) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    const LocaleFormats locales[] = {{}, {"d.M.yyyy", "h:mm:ss AP", ",", "."}, {"yy/M/d", "HH:mm", ".", " "}};

    for (int i = 0; i < 3000; ++i) {
        Bytes reply(1032);
        for (auto& b : reply) b = static_cast<std::uint8_t>(byte(rng));
        // Bias some blocks towards the states that open most lines: powered and locked.
        for (int ch = 1; ch <= 4; ++ch) {
            const std::size_t base = 32 + static_cast<std::size_t>(ch - 1) * 250;
            if (byte(rng) < 160) reply[base + 2] &= 0x7F;
            if (byte(rng) < 128) reply[base + 68] = static_cast<std::uint8_t>(byte(rng) % 5);
            if (byte(rng) < 64) reply[base + 46] = static_cast<std::uint8_t>(byte(rng) % 5);
        }
        t.env.locale.set(locales[i % 3]);
        app.reading.statusDisplayEnabled = byte(rng) < 230;
        // Wrong lengths too: the first bytes of the reply only.
        const std::size_t length = i % 50 == 0 ? std::min<std::size_t>(byte(rng) * 25u, reply.size()) : reply.size();
        test::StatusReply::load(app, Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(length)));
        app.link.setState(ExchangeState::StatusArrived);
        app.reading.showStatusReply();

        if (app.link.replyLength() != 1032) {
            EXPECT_EQ(comment(), "Unknown message ! (Size Error)");
            continue;
        }
        for (int ch = 1; ch <= 4; ++ch) {
            const bool qpsk = reply[32 + static_cast<std::size_t>(ch - 1) * 250] > 160;
            ASSERT_EQ(app.state.families[ch - 1], qpsk ? Family::Qpsk : Family::S2) << i;
            ASSERT_EQ(qpskShown(ch), qpsk) << i;
            ASSERT_NE(qpskShown(ch), s2Shown(ch)) << i;
            if (!app.reading.statusDisplayEnabled) continue;
            const std::size_t lines = app.panels.panelOnScreen(ch).memo->lines().size();
            if (qpsk) ASSERT_TRUE(lines == 3 || lines == 7) << i << " " << lines;
            else ASSERT_TRUE(lines == 3 || (lines >= 18 && lines <= 20)) << i << " " << lines;
            const Component& gauge = *app.panels.panelOnScreen(ch).gauge;
            ASSERT_GE(gauge.progress(), gauge.minValue());
            ASSERT_LE(gauge.progress(), gauge.maxValue());
        }
    }
}

}  // namespace
}  // namespace vm
