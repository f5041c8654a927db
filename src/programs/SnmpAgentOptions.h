// velmaren-snmp-agent's command line: the devices to poll and how often (as velmaren-exporter takes them), the
// master agent's AgentX socket and the alarm options.
#pragma once

#include "headless/ExporterConfig.h"
#include "notify/ProgramAlarms.h"
#include "programs/ParsedOptions.h"

#include <QStringList>

#include <string>
#include <vector>

namespace vm::programs {

struct SnmpAgentOptions {
    std::vector<headless::DeviceConfig> devices;
    double intervalSeconds = 2;
    std::string agentxSocket;     // empty: Net-SNMP's default, the system's
    notify::AlarmOptions alarms;  // --alarms, --log, --syslog
};

// The arguments as main got them (the program's name first). Reads the device list and the alarms file.
OptionsOrExit<SnmpAgentOptions> parseSnmpAgentOptions(const QStringList& args);

}  // namespace vm::programs
