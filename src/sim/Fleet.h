// Many simulated devices in one process, on consecutive addresses and one port, each with its own state,
// serial number and slowly varying readings, so that a fleet can be tried on one machine.
#pragma once

#include "sim/Simulator.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vm::sim {

class Fleet {
public:
    static constexpr int kVaryMs = 1000;

    // Device i (0-based) binds base.bindAddress + i and has serial number base.identity.serial + i.
    Fleet(Network& network, TimerFactory& timers, const SimConfig& base, int count);
    ~Fleet();

    bool start(std::string* error);
    std::size_t size() const { return devices_.size(); }
    Simulator& device(std::size_t i) { return *devices_.at(i); }
    const std::string& address(std::size_t i) const { return addresses_.at(i); }

    // Moves every reading one step along its slow swing (also run by the fleet's own timer).
    void step();
    // "stop K" / "start K" (K from 1) / "list", and the signal faults "ramp K CH FROM TO SECONDS",
    // "flap K CH PERIOD_MS [SECONDS]" and "steady K CH"; the answer line.
    std::string control(const std::string& line);

private:
    void applySwing();
    std::string signalControl(const std::string& verb, const std::vector<std::string>& fields);

    std::vector<std::unique_ptr<Simulator>> devices_;
    std::vector<std::string> addresses_;
    std::vector<bool> running_;
    std::vector<std::array<Slot, 4>> baseline_;
    std::unique_ptr<Timer> timer_;
    long steps_ = 0;
};

// The IPv4 address `offset` places after `address` ("127.0.0.255" + 1 = "127.0.1.0"); empty past the range.
std::string nextAddress(const std::string& address, int offset);

}  // namespace vm::sim
