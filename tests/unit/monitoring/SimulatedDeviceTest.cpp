/*
 * Starts the app and a simulator on the test environment's in-memory network and clock, both on
 * the same loopback address and command port, so one click on Button10 reaches the simulated
 * device and advancing the test's time carries the reply back. The single test then checks that
 * one ReadData request fills the QPSK and S2 panels of all four boards from what the device holds,
 * not from the families the app had stored.
 */
#include "sim/Simulator.h"
#include "unit/monitoring/MonitoringFixture.h"

namespace vm {
namespace {

// The simulated device on the in-memory network, two QPSK and two S2 boards: one read shows each board's
// values in its own family's panel.
class SimulatedDevice : public ::testing::Test {
protected:
    SimulatedDevice() {
        app.start();
        app.link.deviceAddress = "127.0.0.2";
        sim::SimConfig config;
        // The simulator must listen on the address and port the link sends to; the two assignments
        // above and these two keep them equal.
        config.bindAddress = "127.0.0.2";
        config.port = app.link.commandPort;
        // Sharing the environment's network and clock means t.advance drives the simulator's
        // replies as well as the app's timers.
        sim = std::make_unique<sim::Simulator>(t.env.network, t.env.clock, config);
        std::string error;
        EXPECT_TRUE(sim->start(&error)) << error;
    }

    test::TempFolder folder;
    test::TestApp t{folder.path()};
    App& app = t.app;
    std::unique_ptr<sim::Simulator> sim;
};

TEST_F(SimulatedDevice, OneReadShowsEveryBoardInItsFamilysPanel) {
    sim->device.boards[0].setName("First QPSK");
    sim->device.boards[2].setName("First S2");
    sim->device.boards[3].standby = true;
    // Setting the reverse of the device's families proves that the read rewrites
    // app.state.families from the reply instead of keeping them.
    app.state.families = {Family::S2, Family::S2, Family::Qpsk, Family::Qpsk};  // the opposite of what the device holds

    ASSERT_TRUE(app.model.userClick("Button10"));
    t.advance(300);
    // Exactly one request covers all four boards; a read per board would make this 4.
    EXPECT_EQ(sim->counters.of(sim::RequestKind::ReadData), 1);
    EXPECT_EQ(app.window.commentLine().text(), "Comment:");
    EXPECT_EQ(app.state.families, (std::array<Family, 4>{Family::Qpsk, Family::Qpsk, Family::S2, Family::S2}));
    EXPECT_TRUE(t["DVBS1"].checked());

    const sim::Slot& q = sim->device.boards[0];
    // The expected text is built from the simulated board's own values, so the check holds for
    // whatever defaults the simulator starts with.
    EXPECT_EQ(t["ComboBox1"].text(), "    " + std::to_string(q.lnbMHz) + " MHz");
    EXPECT_EQ(t["ComboBox3"].text(), "    " + std::to_string(q.symbolRateKs) + "  kS/s");
    EXPECT_EQ(t["ComboBox4"].text(), "     Auto 3/4");
    EXPECT_EQ(t["Panel5"].colour(), 2158720);
    EXPECT_EQ(t["Edit1"].text().substr(0, 10), "First QPSK");
    EXPECT_EQ(t["Memo1"].lines().size(), 7u);
    EXPECT_EQ(t["Memo1"].lines()[4], " SNR \t\t8.5 dB");

    const auto s2 = t["Memo7"].lines();
    ASSERT_EQ(s2.size(), 20u);
    // boards[2] is shown as demodulator 3 and boards[3] as 4: the panel text numbers boards from
    // 1.
    EXPECT_EQ(s2[0], " Demodulator - 3 is locked!");
    EXPECT_EQ(s2[10], " Modcod: \tQPSK  3/4");
    EXPECT_EQ(t["Edit7"].text().substr(0, 8), "First S2");
    // boards[3] was put in standby, so its memo carries the switched-off text instead of readings.
    EXPECT_EQ(t["Memo8"].lines(), (std::vector<std::string>{"", "S2 QUAD Demodulator - 4",
                                                            "                    is switched off !"}));
    // Channel numbers in app.state start at 1, so channel 3 corresponds to boards[2].
    EXPECT_EQ(app.state.channels.at(3, 0).SymbolRate, sim->device.boards[2].symbolRateKs);
}

}  // namespace
}  // namespace vm
