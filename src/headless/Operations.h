// The device's operations as the headless programs run them, each one or more exchanges in a row: identify,
// read, set and store the output selector, switch off the transport stream, reset and program.
#pragma once

#include "device/Identity.h"
#include "headless/DeviceClient.h"
#include "headless/ProgramPlan.h"
#include "headless/Reading.h"

#include <functional>
#include <string>
#include <vector>

namespace vm::headless {

// The programs' exit statuses.
enum ExitStatus : int {
    kExitDone = 0,
    kExitUsage = 2,
    kExitNoAnswer = 3,
    kExitWrongSize = 4,
    kExitSendFailed = 5,
    kExitFamilyMismatch = 6,
    kExitNotTaken = 7,  // the device does not report what it was sent
};

int exitStatusOf(Outcome outcome);
// One line for standard error: what failed, with which device.
std::string failureText(const ExchangeResult& result, const std::string& what, const std::string& device);

using IdentityDone = std::function<void(const ExchangeResult&, const Identity&)>;
using StatusDone = std::function<void(const ExchangeResult&, const StatusReading&)>;
using ResultDone = std::function<void(const ExchangeResult&)>;

void identify(DeviceClient& client, IdentityDone done);
void readStatus(DeviceClient& client, StatusDone done);
// Output 1..4, or 0 for none: the two Set Output steps with the same selector.
void setOutput(DeviceClient& client, int output, IdentityDone done);
void storeOutput(DeviceClient& client, IdentityDone done);
// These two take a different form on devices with IP outputs, so the device is identified first.
void transportStreamOff(DeviceClient& client, IdentityDone done);
void resetDevice(DeviceClient& client, IdentityDone done);
// Enable On, Load Data with the four records of `programBuffer` (1000 bytes or more), Enable Off; each step
// must be acknowledged with 25 bytes.
void programDevice(DeviceClient& client, const Bytes& programBuffer, ResultDone done);

// One line per programmed channel whose board is of another family than the settings file gives it.
std::vector<std::string> familyDifferences(const ProgramPlan& plan, const StatusReading& reading);

// The selector value of output 1..4 (1, 2, 4, 8); 0 for none.
std::uint8_t selectorOf(int output);

}  // namespace vm::headless
