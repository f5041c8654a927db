// A started program on the fake platform pointed at 127.0.0.2, where a scripted peer answers every request
// with a prepared datagram (or not at all).
#pragma once

#include "control/Monitoring.h"
#include "link/Requests.h"
#include "support/TestApp.h"
#include "control/ViewSwitch.h"
#include "unit/status/StatusReply.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::test {

inline constexpr const char* kPeerAddress = "127.0.0.2";

// Answers each datagram it gets with `answer`, when there is one, back to where it came from.
class ScriptedPeer {
public:
    ScriptedPeer(Network& network, std::uint16_t port) : socket_(network.createSocket()) {
        std::string error;
        EXPECT_TRUE(socket_->bind(kPeerAddress, port, &error)) << error;
        socket_->onDatagram = [this](const Datagram& d) {
            received.push_back(d.data);
            if (answer) socket_->sendTo(*answer, d.sourceAddress, d.sourcePort, nullptr);
        };
    }
    std::optional<Bytes> answer;
    std::vector<Bytes> received;

private:
    std::unique_ptr<DatagramSocket> socket_;
};

class MonitoringTest : public ::testing::Test {
protected:
    MonitoringTest() {
        app.start();
        app.link.deviceAddress = kPeerAddress;
        peer = std::make_unique<ScriptedPeer>(t.env.network, app.link.commandPort);
    }

    // The reply the peer gives from now on: family marks of the four blocks, everything else zero.
    StatusReply withMarks(std::uint8_t m1, std::uint8_t m2, std::uint8_t m3, std::uint8_t m4) {
        StatusReply r;
        r.u8(1, 0, m1).u8(2, 0, m2).u8(3, 0, m3).u8(4, 0, m4);
        return r;
    }
    void answerWith(const StatusReply& r) { peer->answer = r.bytes(); }

    // Read Data requests the program has sent so far.
    int readRequests() const {
        int n = 0;
        for (const auto& s : t.env.network.sent)
            if (s.data == requests::readData()) ++n;
        return n;
    }
    std::string comment() { return app.window.commentLine().text(); }
    bool qpskShown(int ch) { return app.window.qpsk(ch).panel->visible(); }
    bool s2Shown(int ch) { return app.window.s2(ch).panel->visible(); }

    TempFolder folder;
    TestApp t{folder.path()};
    App& app = t.app;
    std::unique_ptr<ScriptedPeer> peer;
};

}  // namespace vm::test
