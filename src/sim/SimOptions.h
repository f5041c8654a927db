// The simulator's command line: options into a SimConfig, and the usage text.
#pragma once

#include "sim/Simulator.h"

#include <string>
#include <vector>

namespace vm::sim {

struct ParsedOptions {
    SimConfig config;
    bool help = false;
    int devices = 0;    // --devices N: a fleet of N devices on consecutive addresses; 0 for one device
    std::string error;  // empty when the command line is valid
};

ParsedOptions parseOptions(const std::vector<std::string>& args);  // without the program name
std::string usage();
// "qpsk,qpsk,s2,s2"
std::string familiesText(const std::array<SlotFamily, 4>& families);

}  // namespace vm::sim
