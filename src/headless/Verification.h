// Whether the device took what it was sent. Its acknowledgements carry nothing that tells which request they
// answer, so a stray or repeated one could pass for the last step's; what the boards then report is the proof.
#pragma once

#include "headless/ProgramPlan.h"
#include "headless/Reading.h"

#include <string>
#include <vector>

namespace vm::headless {

// One line per programmed channel whose board does not report the LNB and IF frequencies, symbol rate and (QPSK)
// FEC setting of its record, or is not locked; empty when every programmed channel does and is.
std::vector<std::string> programmeDifferences(const ProgramPlan& plan, const StatusReading& reading);

}  // namespace vm::headless
