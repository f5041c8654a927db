// The simulator's command line: options into a SimConfig (the program's --help describes them).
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
// "qpsk,qpsk,s2,s2"
std::string familiesText(const std::array<SlotFamily, 4>& families);

}  // namespace vm::sim
