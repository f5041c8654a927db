// A started program on the fake platform, pointed at 127.0.0.2, with an optional simulated device there.
#pragma once

#include "control/App.h"
#include "control/ActivityLamp.h"
#include "control/Exchanges.h"
#include "sim/Simulator.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vm::test {

inline constexpr const char* kDevice = "127.0.0.2";

class LinkTest : public ::testing::Test {
protected:
    LinkTest() {
        app.start();
        app.link.deviceAddress = kDevice;
    }

    // Puts the simulated device on 127.0.0.2 at the command port.
    sim::Simulator& device(sim::SimConfig config = {}) {
        config.bindAddress = kDevice;
        config.port = app.link.commandPort;
        sim_ = std::make_unique<sim::Simulator>(t.env.network, t.env.clock, config);
        std::string error;
        EXPECT_TRUE(sim_->start(&error)) << error;
        return *sim_;
    }

    // What a request handler does: the exchange of `state` begins (request sent, its timer armed).
    void request(ExchangeState state) { app.link.begin(state); }

    // A datagram as the command socket hands it over.
    void receive(const Bytes& data, const std::string& from = kDevice, int port = -1) {
        app.link.receive(Datagram{data, from, static_cast<std::uint16_t>(port < 0 ? app.link.commandPort : port), 0});
    }

    std::string comment() { return app.window.commentLine().text(); }
    void fillMemos() {
        for (int ch = 1; ch <= 4; ++ch) {
            app.window.qpsk(ch).memo->setLines({"old"});
            app.window.s2(ch).memo->setLines({"old"});
        }
    }
    bool memoEmpty(Family f, int ch) { return app.window.panel(f, ch).memo->lines().empty(); }

    TempFolder folder;
    TestApp t{folder.path()};
    App& app = t.app;

private:
    std::unique_ptr<sim::Simulator> sim_;
};

// The replies the link cares about: the magic and a length.
inline Bytes ktNetReply(std::size_t length, std::uint8_t fill = 0x5A) {
    Bytes b(length, fill);
    const std::string magic = "KT-Net";
    std::copy(magic.begin(), magic.end(), b.begin());
    return b;
}

}  // namespace vm::test
