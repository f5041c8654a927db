/*
 * Runs each device operation as a chain of exchanges on a DeviceClient, each step started from the
 * callback of the one before, and reports through the caller's done callback. Identity and status
 * replies are decoded only when the exchange was answered; otherwise the callback gets a default
 * Identity or StatusReading. A chain of several steps stops at the first exchange that is not
 * answered and passes that result on. The same file maps outcomes to exit statuses and failure
 * lines, and compares channel families between a programme plan and a reading.
 */
#include "headless/Operations.h"

#include "link/Requests.h"

#include <memory>

namespace vm::headless {
namespace {

// Sends the request expecting an identification reply; done always gets the exchange result, with
// a decoded Identity only when the device answered.
void askIdentity(DeviceClient& client, Bytes request, IdentityDone done) {
    client.exchange(std::move(request), ReplyKind::Identification, [done = std::move(done)](const ExchangeResult& r) {
        done(r, r.ok() ? decodeIdentity(r.reply) : Identity{});
    });
}

// The next step after an answered one; any other outcome ends the chain with it.
ResultDone onAnswer(ResultDone done, std::function<void()> next) {
    // The returned callback owns both done and next; next takes no arguments, so the step it
    // starts must capture whatever it needs.
    return [done = std::move(done), next = std::move(next)](const ExchangeResult& r) {
        if (r.ok()) next();
        else done(r);
    };
}

}  // namespace

int exitStatusOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Answered: return kExitDone;
    case Outcome::NoAnswer: return kExitNoAnswer;
    case Outcome::WrongSize: return kExitWrongSize;
    case Outcome::SendFailed: return kExitSendFailed;
    }
    // Reached only for an Outcome value that none of the cases name.
    return kExitNoAnswer;
}

std::string failureText(const ExchangeResult& result, const std::string& what, const std::string& device) {
    switch (result.outcome) {
    case Outcome::Answered: return "";
    case Outcome::NoAnswer: return what + ": no answer from " + device + " within 300 ms";
    case Outcome::WrongSize:
        // Example: a 12-byte reply with no detail gives "read: reply of wrong size from dev (12
        // bytes)".
        return what + ": reply of wrong size from " + device + " (" +
               (result.detail.empty() ? std::to_string(result.reply.size()) + " bytes" : result.detail) + ")";
    case Outcome::SendFailed: return what + ": cannot send to " + device + ": " + result.detail;
    }
    return what + ": failed";
}

// Only channels the plan programs are compared; plan.programmed and plan.families are read at the
// same index as reading.demods, so they need at least as many entries, and index 0 is reported as
// channel 1.
std::vector<std::string> familyDifferences(const ProgramPlan& plan, const StatusReading& reading) {
    const auto board = [](bool qpsk) { return std::string(qpsk ? "a QPSK (DVB-S)" : "a DVB-S/S2"); };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < reading.demods.size(); ++i) {
        if (!plan.programmed[i]) continue;
        const bool fileQpsk = plan.families[i] == Family::Qpsk;
        const bool deviceQpsk = reading.demods[i].family == Family::Qpsk;
        if (fileQpsk == deviceQpsk) continue;
        lines.push_back("channel " + std::to_string(i + 1) + " holds " + board(deviceQpsk) +
                        " board, the settings file gives it " + board(fileQpsk) + " one");
    }
    return lines;
}

// Example: output 3 gives 1u << 2 = 4; 0, negative values and anything above 4 give 0, which
// selects no output.
std::uint8_t selectorOf(int output) {
    return output >= 1 && output <= 4 ? static_cast<std::uint8_t>(1u << (output - 1)) : 0;
}

void identify(DeviceClient& client, IdentityDone done) { askIdentity(client, requests::query(), std::move(done)); }

void readStatus(DeviceClient& client, StatusDone done) {
    client.exchange(requests::readData(), ReplyKind::Status, [done = std::move(done)](const ExchangeResult& r) {
        done(r, r.ok() ? decodeStatusReply(r.reply) : StatusReading{});
    });
}

void setOutput(DeviceClient& client, int output, IdentityDone done) {
    const std::uint8_t s = selectorOf(output);
    // The second step is sent only when the first was answered, with the same selector; done gets
    // the identity of the last exchange made, and client is held by reference, so it must outlive
    // the chain.
    askIdentity(client, requests::setOutputStep1(s), [&client, s, done](const ExchangeResult& r, const Identity& id) {
        if (!r.ok()) return done(r, id);
        askIdentity(client, requests::setOutputStep2(s), done);
    });
}

void storeOutput(DeviceClient& client, IdentityDone done) {
    askIdentity(client, requests::storeOutputSelector(), std::move(done));
}

void transportStreamOff(DeviceClient& client, IdentityDone done) {
    // The query comes first because the request is built from the device's type code, and its
    // reply kind depends on whether the device has IP outputs.
    identify(client, [&client, done](const ExchangeResult& r, const Identity& id) {
        if (!r.ok()) return done(r, id);
        // An IP output controller answers in its own format; the identity is the one the query brought.
        client.exchange(requests::doNotSendTs(id.typeCode),
                        id.hasIpOutputs() ? ReplyKind::IpControllerAnswer : ReplyKind::Identification,
                        [done, id](const ExchangeResult& off) { done(off, id); });
    });
}

void resetDevice(DeviceClient& client, IdentityDone done) {
    // done gets the reset exchange's result together with the identity the query brought.
    identify(client, [&client, done](const ExchangeResult& r, const Identity& id) {
        if (!r.ok()) return done(r, id);
        // The device restarts at once and never answers a reset.
        client.exchange(requests::reset(id.typeCode), ReplyKind::Nothing,
                        [done, id](const ExchangeResult& sent) { done(sent, id); });
    });
}

void programDevice(DeviceClient& client, const Bytes& programBuffer, ResultDone done) {
    // The buffer is copied into shared ownership so the Load Data step, which runs later from a
    // callback, still has it when the caller's reference is gone.
    auto buffer = std::make_shared<Bytes>(programBuffer);
    // Enable On, Load Data and Enable Off run in this order, each only after the one before was
    // acknowledged; the first one not acknowledged ends the chain, and its result reaches done.
    client.exchange(requests::enableOn(), ReplyKind::Acknowledge, onAnswer(done, [&client, buffer, done] {
        client.exchange(requests::loadData(*buffer), ReplyKind::Acknowledge, onAnswer(done, [&client, done] {
            client.exchange(requests::enableOff(), ReplyKind::Acknowledge, done);
        }));
    }));
}

}  // namespace vm::headless
