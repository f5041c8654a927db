// The AgentX subagent on Net-SNMP's agent library: it registers VELMAREN-MIB's subtree with the master agent
// (snmpd), answers GET, GETNEXT and GETBULK from the MIB's objects (read-only: every SET is refused), sends
// notifications through the master and reconnects by itself when the master restarts. The library runs on the
// caller's event loop: `process` when a socket is readable or the time `wait` gave has passed.
#pragma once

#include "snmp/MibObjects.h"
#include "snmp/Notifications.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::snmp {

struct SubagentOptions {
    std::string name = "velmaren-snmp-agent";  // its configuration files and its log lines
    std::string socket;                        // the master's AgentX socket; empty: the library's default
    int reconnectSeconds = 5;                  // how often a lost master is looked for again
};

// One per process: Net-SNMP keeps its agent in globals.
class Subagent {
public:
    explicit Subagent(const MibObjects& objects);
    ~Subagent();
    Subagent(const Subagent&) = delete;
    Subagent& operator=(const Subagent&) = delete;

    // Registers the subtree and tries the master once; without one it keeps trying every reconnectSeconds.
    bool start(const SubagentOptions& options, std::string* error);
    void process();

    struct Wait {
        std::vector<int> readable;         // sockets to watch
        std::optional<int> timeoutMs;      // when to process at the latest; none: only on a socket
    };
    Wait wait() const;

    void send(const NotificationMessage& message);
    // Hundredths of a second since the agent started: the sysUpTime its notifications carry.
    std::uint32_t uptimeTicks() const;

private:
    const MibObjects& objects_;
    bool started_ = false;
    std::string name_;
    std::string stateFolder_;  // the library's own, removed at the end
};

}  // namespace vm::snmp
