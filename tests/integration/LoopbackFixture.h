// The program on Qt's timers and UDP sockets, its settings pointing at 127.0.0.2 on a free port,
// and the simulated device there on real loopback sockets.
#pragma once

#include "QtLoop.h"
#include "control/ActivityLamp.h"
#include "control/Exchanges.h"
#include "platform/fake/FakeServices.h"
#include "platform/qt/QtPlatform.h"
#include "sim/Simulator.h"
#include "support/TestApp.h"
#include "control/App.h"

#include <gtest/gtest.h>

#include <memory>

namespace vm::test {

class Loopback : public ::testing::Test {
protected:
    Loopback() {
        ensureQtApplication();
        network.allowSend = isLoopbackAddress;  // nothing leaves this machine, whatever the settings say
        deviceNetwork.allowSend = isLoopbackAddress;
    }

    void SetUp() override {
        port = freeUdpPort();
        ASSERT_NE(port, 0);
        folder.write("Settings/TQ3460a.ini", "[Project]\r\nportCom=" + std::to_string(port) +
                                                 "\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n");
        app = std::make_unique<App>(platform);
        app->start();
        ASSERT_EQ(app->link.deviceAddress, "127.0.0.2");
        ASSERT_EQ(app->link.commandPort, port);
    }

    sim::Simulator& startDevice(sim::SimConfig config = {}) {
        config.bindAddress = "127.0.0.2";
        config.port = port;
        device = std::make_unique<sim::Simulator>(deviceNetwork, timers, config);
        std::string error;
        EXPECT_TRUE(device->start(&error)) << error;
        return *device;
    }

    void request(ExchangeState state) { app->link.begin(state); }
    // Waits for the closing timer of the transaction (and any step it sends) to fire.
    bool waitForEnd(Timer& timer, int timeoutMs = 3000) {
        return waitUntil([&] { return !timer.enabled() && !app->link.active(); }, timeoutMs);
    }
    std::string comment() { return app->window.commentLine().text(); }

    QtTimerFactory timers;
    QtNetwork network;
    QtNetwork deviceNetwork;
    QtClock clock;
    FixedLocale locale;
    RecordingShell shell;
    ScriptedDialogs dialogs;
    TempFolder folder;
    Platform platform{timers, network, clock, locale, shell, dialogs, folder.path(), [] {}};
    std::uint16_t port = 0;
    std::unique_ptr<sim::Simulator> device;
    std::unique_ptr<App> app;
};

}  // namespace vm::test
