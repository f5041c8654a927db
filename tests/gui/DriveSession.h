// Black-box sessions with the built programs: velmaren-drive on a folder of its own, velmaren-sim on 127.0.0.2.
#pragma once

#include "support/FreeUdpPort.h"
#include "support/TestApp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace vm::test {

// Writes <folder>/Settings/TQ3460a.ini pointing at the simulator: "Use KT-Net" 0,
// "User Defined IP" 127.0.0.2, "portCom" port, plus `extra` appended verbatim.
void writeLoopbackSettings(const std::string& folder, std::uint16_t port, const std::string& extra = "");

std::string builtProgram(const std::string& name);  // path of an executable in the build folder

// velmaren-drive running in `folder`; every command answers one line.
class DriveSession {
public:
    // env: extra NAME=VALUE entries for the program's environment.
    explicit DriveSession(const std::string& folder, const std::vector<std::string>& args = {},
                          const std::vector<std::string>& env = {});
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    // Sends one command and returns its answer line ("" when none came in time).
    std::string send(const std::string& command, int timeoutMs = 15000);
    // `dump NAME`, parsed for one field.
    std::string text(const std::string& name) { return field(send("dump " + name), "text"); }
    bool flag(const std::string& name, const std::string& key) { return field(send("dump " + name), key) == "true"; }
    int number(const std::string& name, const std::string& key) { return std::stoi(field(send("dump " + name), key)); }
    bool finished(int timeoutMs);  // waits for the program to end by itself
    std::string errors() const;    // what the program wrote to standard error

    // The value of `key` in a flat JSON object: strings unescaped, other values as written.
    static std::string field(const std::string& json, const std::string& key);

private:
    std::unique_ptr<QProcess> process_;
};

// velmaren-sim on 127.0.0.2:port until destroyed.
class SimProcess {
public:
    SimProcess(std::uint16_t port, const std::vector<std::string>& args = {});
    ~SimProcess();
    bool running() const;

private:
    std::unique_ptr<QProcess> process_;
};

// A folder whose settings point at velmaren-sim on 127.0.0.2 with a free port, that simulator
// (started with simArgs), and velmaren-drive running in the folder.
class SimSession {
public:
    explicit SimSession(const std::vector<std::string>& simArgs = {}, const std::string& extraSettings = "",
                        const std::vector<std::string>& driveArgs = {});
    bool ready() const { return port != 0 && sim && sim->running(); }

    TempFolder dir;
    std::uint16_t port = 0;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<DriveSession> drive;
};

}  // namespace vm::test
