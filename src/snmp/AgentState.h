// What the agent knows of each device it polls, kept from the poller's results: whether it answers, its identity,
// the last reading of each demodulator and when each was last seen to gain or lose lock. Times are the agent's
// uptime in hundredths of a second, as SNMP's TimeStamp counts them.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/Poller.h"
#include "headless/Reading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::snmp {

struct DeviceState {
    headless::DeviceConfig config;
    bool up = false;                                    // answered its last status read
    std::optional<headless::Outcome> lastOutcome;       // none before the first read ended
    std::optional<Identity> identity;                   // from the last answer
    std::uint32_t lastAnswerTicks = 0;                  // 0: no answer yet
    std::optional<std::array<headless::DemodReading, 4>> demods;  // while up
    std::array<std::optional<bool>, 4> lastLocked;       // kept while the device is down
    std::array<std::uint32_t, 4> lockChangeTicks{};     // 0: no change seen
};

class AgentState {
public:
    AgentState(std::vector<headless::DeviceConfig> devices, int pollIntervalMs, std::string version);

    // One status read of device `r.index` ended `ticks` after the agent started.
    void record(const headless::PollResult& r, std::uint32_t ticks);

    const std::vector<DeviceState>& devices() const { return devices_; }
    int pollIntervalMs() const { return pollIntervalMs_; }
    const std::string& version() const { return version_; }

private:
    std::vector<DeviceState> devices_;
    int pollIntervalMs_;
    std::string version_;
};

}  // namespace vm::snmp
