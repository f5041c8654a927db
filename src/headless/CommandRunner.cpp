#include "headless/CommandRunner.h"

#include "headless/Operations.h"

#include <array>
#include <utility>

namespace vm::headless {
namespace {

constexpr std::array<std::pair<const char*, Command>, 8> kCommands{{
    {"identify", Command::Identify}, {"read", Command::Read}, {"watch", Command::Watch},
    {"output", Command::Output}, {"store-output", Command::StoreOutput}, {"ts-off", Command::TsOff},
    {"reset", Command::Reset}, {"program", Command::Program}}};

}  // namespace

bool commandFromName(const std::string& name, Command* command) {
    for (const auto& [text, c] : kCommands)
        if (name == text) {
            *command = c;
            return true;
        }
    return false;
}

CommandRunner::CommandRunner(Network& network, TimerFactory& timers, const TimeSource& time, CommandRequest request)
    : timers_(timers), time_(time), request_(std::move(request)), link_(network, request_.port) {}

CommandRunner::~CommandRunner() {
    if (watchTimer_) {
        watchTimer_->setEnabled(false);
        watchTimer_->onTimer = nullptr;
    }
}

void CommandRunner::print(const std::vector<Record>& records) {
    if (out) out(render(request_.format, records, !headerWritten_));
    headerWritten_ = true;
}

void CommandRunner::fail(const ExchangeResult& result, const std::string& what) {
    if (err) err(failureText(result, what, request_.address + ":" + std::to_string(request_.port)));
    end(exitStatusOf(result.outcome));
}

void CommandRunner::end(int status) {
    if (ended_) return;
    ended_ = true;
    if (watchTimer_) watchTimer_->setEnabled(false);
    if (finished) finished(status);
}

void CommandRunner::start() {
    std::string error;
    if (!link_.open(&error)) {
        if (err) err("cannot open UDP port " + std::to_string(request_.port) + ": " + error);
        end(kExitSendFailed);
        return;
    }
    client_ = std::make_unique<DeviceClient>(link_, timers_, request_.address);
    DeviceClient& c = *client_;
    const std::string& device = request_.address;
    const auto withIdentity = [this, device](const std::string& what) {
        return [this, device, what](const ExchangeResult& r, const Identity& id) {
            if (!r.ok()) return fail(r, what);
            print({identityRecord(id, device, time_.utcMs())});
            end(kExitDone);
        };
    };
    switch (request_.command) {
    case Command::Identify: identify(c, withIdentity("identify")); break;
    case Command::Read:
        readStatus(c, [this, device](const ExchangeResult& r, const StatusReading& s) {
            if (!r.ok()) return fail(r, "read");
            print(statusRecords(s, device, time_.utcMs()));
            end(kExitDone);
        });
        break;
    case Command::Watch:
        watchTimer_ = timers_.createTimer();
        watchTimer_->setInterval(request_.intervalMs);
        watchTimer_->onTimer = [this] { watchOnce(); };
        watchTimer_->setEnabled(true);
        watchOnce();
        break;
    case Command::Output: setOutput(c, request_.output, withIdentity("output")); break;
    case Command::StoreOutput: storeOutput(c, withIdentity("store-output")); break;
    case Command::TsOff: transportStreamOff(c, withIdentity("ts-off")); break;
    case Command::Reset:
        resetDevice(c, [this, device](const ExchangeResult& r, const Identity&) {
            if (!r.ok()) return fail(r, "reset");
            print({resultRecord("reset", "sent", device, time_.utcMs())});
            end(kExitDone);
        });
        break;
    case Command::Program: program(); break;
    }
}

// The boards are read first: a record of one family sent to a board of the other would program it with
// nonsense, so a difference ends the command before anything is programmed.
void CommandRunner::program() {
    readStatus(*client_, [this](const ExchangeResult& r, const StatusReading& s) {
        if (!r.ok()) return fail(r, "program");
        const std::vector<std::string> differences = familyDifferences(request_.program, s);
        for (const std::string& line : differences)
            if (err) err("program: " + line + (request_.force ? " (programmed anyway: --force)" : ""));
        if (!differences.empty() && !request_.force) {
            if (err) err("program: nothing was programmed; use --force to program all the same");
            return end(kExitFamilyMismatch);
        }
        programDevice(*client_, request_.program.records, [this](const ExchangeResult& done) {
            if (!done.ok()) return fail(done, "program");
            print({resultRecord("program", "programmed", request_.address, time_.utcMs())});
            end(kExitDone);
        });
    });
}

// A read per tick; a failed read is reported and the watch goes on, ending with the status of the last failure.
void CommandRunner::watchOnce() {
    if (ended_ || client_->busy()) return;
    ++reads_;
    const bool last = request_.count > 0 && reads_ >= request_.count;
    if (last) watchTimer_->setEnabled(false);
    readStatus(*client_, [this, last](const ExchangeResult& r, const StatusReading& s) {
        if (r.ok()) {
            print(statusRecords(s, request_.address, time_.utcMs()));
        } else {
            if (err) err(failureText(r, "watch", request_.address + ":" + std::to_string(request_.port)));
            watchStatus_ = exitStatusOf(r.outcome);
        }
        if (last) end(watchStatus_);
    });
}

}  // namespace vm::headless
