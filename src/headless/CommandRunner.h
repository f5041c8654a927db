// One velmaren-cli command from its parsed request to its output and exit status, on any platform.
#pragma once

#include "headless/DeviceClient.h"
#include "headless/Format.h"
#include "headless/Operations.h"
#include "headless/ProgramPlan.h"
#include "headless/TimeSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vm::headless {

enum class Command { Identify, Read, Watch, Output, StoreOutput, TsOff, Reset, Program };

// The command names as typed; nothing for an unknown name.
bool commandFromName(const std::string& name, Command* command);

struct CommandRequest {
    Command command = Command::Identify;
    std::string address;
    std::uint16_t port = 0;
    OutputFormat format = OutputFormat::Table;
    int output = 0;          // output: 0..4
    int intervalMs = 2000;   // watch
    int count = 0;           // watch: reads to take, 0 for no end
    ProgramPlan program;     // program: the four records and what they were built from
    bool force = false;      // program: even when a board's family differs from the file's
    bool verify = true;      // program: read the boards back until they report the programme
    int verifyWaitMs = 5000; // program: how long they may take
};

class CommandRunner {
public:
    CommandRunner(Network& network, TimerFactory& timers, const TimeSource& time, CommandRequest request);
    ~CommandRunner();

    std::function<void(const std::string&)> out;  // standard output
    std::function<void(const std::string&)> err;  // standard error, one line at a time (without line break)
    std::function<void(int status)> finished;     // called once with the exit status
    std::function<void(const std::string&)> debug; // a datagram not taken as the reply, one line each
    // watch: each read's outcome, with the reading when the device answered (else nullptr)
    std::function<void(const ExchangeResult&, const StatusReading*)> onWatchRead;

    void start();

private:
    void fail(const ExchangeResult& result, const std::string& what);
    void end(int status);
    void print(const std::vector<Record>& records);
    void watchOnce();
    void program();
    void verifyProgramme();

    TimerFactory& timers_;
    const TimeSource& time_;
    CommandRequest request_;
    Link link_;
    std::unique_ptr<DeviceClient> client_;
    std::unique_ptr<Timer> watchTimer_;
    std::unique_ptr<Timer> verifyTimer_;
    std::int64_t verifyUntilUs_ = 0;
    int reads_ = 0;
    int watchStatus_ = kExitDone;
    bool headerWritten_ = false;
    bool ended_ = false;
};

}  // namespace vm::headless
