/*
 * Runs one command against one device over a UDP link. start opens the link, creates the
 * DeviceClient and starts the operation for the command. Each operation's callback prints records
 * and calls end, which reports the exit status through finished once. fail writes the error text
 * and ends with the status of the failed outcome. Watch repeats reads on a timer. Program checks
 * the board families first, then programs, then optionally reads again until the device reports
 * what was sent.
 */
#include "headless/CommandRunner.h"

#include "headless/Operations.h"
#include "platform/NameTable.h"
#include "headless/Verification.h"

#include <utility>

namespace vm::headless {
namespace {

constexpr NameTable<Command, 8> kCommands{{{
    {Command::Identify, "identify"}, {Command::Read, "read"}, {Command::Watch, "watch"},
    {Command::Output, "output"}, {Command::StoreOutput, "store-output"}, {Command::TsOff, "ts-off"},
    {Command::Reset, "reset"}, {Command::Program, "program"}}}};

}  // namespace

bool commandFromName(const std::string& name, Command* command) {
    const std::optional<Command> c = kCommands.valueOf(name);
    // For an unknown name, *command is left unchanged.
    if (c) *command = *c;
    return c.has_value();
}

CommandRunner::CommandRunner(Network& network, TimerFactory& timers, const TimeSource& time, CommandRequest request)
    : timers_(timers), time_(time), request_(std::move(request)), link_(network, request_.port) {
    // Discarded datagrams are reported only when a debug sink is set.
    link_.onDiscard = [this](Discard reason, const Datagram& d) {
        if (debug)
            debug("discarded (" + std::string(discardName(reason)) + "): " + std::to_string(d.data.size()) +
                  " bytes from " + d.sourceAddress + ":" + std::to_string(d.sourcePort));
    };
}

CommandRunner::~CommandRunner() {
    // The timers are stopped and their callbacks dropped, so a pending tick cannot call into a
    // destroyed runner.
    for (Timer* t : {watchTimer_.get(), verifyTimer_.get()})
        if (t) {
            t->setEnabled(false);
            t->onTimer = nullptr;
        }
}

void CommandRunner::print(const std::vector<Record>& records) {
    // Only the first print asks render for a header. The flag is set even without an output sink.
    if (out) out(render(request_.format, records, !headerWritten_));
    headerWritten_ = true;
}

void CommandRunner::fail(const ExchangeResult& result, const std::string& what) {
    if (err) err(failureText(result, what, request_.address + ":" + std::to_string(request_.port)));
    end(exitStatusOf(result.outcome));
}

void CommandRunner::end(int status) {
    // After the first end, later replies, such as a watch read still in flight, cannot report a
    // second status.
    if (ended_) return;
    ended_ = true;
    if (watchTimer_) watchTimer_->setEnabled(false);
    if (finished) finished(status);
}

void CommandRunner::start() {
    std::string error;
    // If the port cannot be opened, no client is created and the command ends with
    // kExitSendFailed.
    if (!link_.open(&error)) {
        if (err) err("cannot open UDP port " + std::to_string(request_.port) + ": " + error);
        end(kExitSendFailed);
        return;
    }
    client_ = std::make_unique<DeviceClient>(link_, timers_, request_.address);
    DeviceClient& c = *client_;
    const std::string& device = request_.address;
    // Builds the reply handler for commands that answer only with an identity: a failure goes to
    // fail under the command's word, and a success prints one identity record and ends with
    // kExitDone.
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
        // The first read is made at once, not one interval later.
        watchOnce();
        break;
    case Command::Output:
        setOutput(c, request_.output, [this, device](const ExchangeResult& r, const Identity& id) {
            if (!r.ok()) return fail(r, "output");
            print({identityRecord(id, device, time_.utcMs())});
            // The last step's reply tells the selector the device now has.
            if (id.outputSelector != selectorOf(request_.output)) {
                if (err)
                    err("output: the device reports output " + std::to_string(outputNumber(id.outputSelector)) +
                        " after output " + std::to_string(request_.output) + " was set");
                return end(kExitNotTaken);
            }
            end(kExitDone);
        });
        break;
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
            if (!request_.verify) {
                print({resultRecord("program", "programmed, not verified", request_.address, time_.utcMs())});
                return end(kExitDone);
            }
            // The deadline is in steady microseconds: a wait of 3000 ms puts it 3,000,000 µs from
            // now.
            verifyUntilUs_ = time_.steadyUs() + static_cast<std::int64_t>(request_.verifyWaitMs) * 1000;
            verifyProgramme();
        });
    });
}

// Boards take a moment to tune and lock: they are read again every half second until they report what was sent
// or the wait is over.
void CommandRunner::verifyProgramme() {
    constexpr int kVerifyEveryMs = 500;
    readStatus(*client_, [this](const ExchangeResult& r, const StatusReading& s) {
        // The check is the last one if the next check, 500 ms on, would fall past the deadline.
        // Time spent waiting for the reply also counts, because steadyUs is read in the callback.
        const bool last = time_.steadyUs() + kVerifyEveryMs * 1000 > verifyUntilUs_;
        // A failed read has no differences to report. Before the last check it is simply retried.
        const std::vector<std::string> differences = r.ok() ? programmeDifferences(request_.program, s)
                                                            : std::vector<std::string>{};
        if (r.ok() && differences.empty()) {
            print({resultRecord("program", "programmed", request_.address, time_.utcMs())});
            return end(kExitDone);
        }
        if (last) {
            // On the last check, a failed read ends as a failure. Otherwise the remaining
            // differences are printed and the command ends with kExitNotTaken.
            if (!r.ok()) return fail(r, "program: verify");
            for (const std::string& line : differences)
                if (err) err("program: " + line);
            if (err) err("program: the device does not report what was sent");
            return end(kExitNotTaken);
        }
        // The timer is created once and reused. Its callback disables it before reading, so the
        // next tick comes only after the next reply rearms it.
        if (!verifyTimer_) {
            verifyTimer_ = timers_.createTimer();
            verifyTimer_->setInterval(kVerifyEveryMs);
            verifyTimer_->onTimer = [this] {
                verifyTimer_->setEnabled(false);
                verifyProgramme();
            };
        }
        verifyTimer_->setEnabled(true);
    });
}

// A read per tick; a failed read is reported and the watch goes on, ending with the status of the last failure.
void CommandRunner::watchOnce() {
    // A tick is skipped while the previous read is pending. A skipped tick does not count toward
    // request_.count.
    if (ended_ || client_->busy()) return;
    ++reads_;
    // A count of 0 reads without limit. On the last read the timer stops before the read is sent,
    // and the command ends when that read's reply arrives.
    const bool last = request_.count > 0 && reads_ >= request_.count;
    if (last) watchTimer_->setEnabled(false);
    readStatus(*client_, [this, last](const ExchangeResult& r, const StatusReading& s) {
        // onWatchRead gets nullptr instead of a reading when the read failed.
        if (onWatchRead) onWatchRead(r, r.ok() ? &s : nullptr);
        if (r.ok()) {
            print(statusRecords(s, request_.address, time_.utcMs()));
        } else {
            if (err) err(failureText(r, "watch", request_.address + ":" + std::to_string(request_.port)));
            // A later successful read does not reset this, so the watch ends with the status of
            // its most recent failure.
            watchStatus_ = exitStatusOf(r.outcome);
        }
        if (last) end(watchStatus_);
    });
}

}  // namespace vm::headless
