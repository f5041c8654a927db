/*
 * Plays a simulated device as a UDP peer. Each datagram reaches onDatagram through the socket
 * callback that start() installs. onDatagram drops oversize input and anything that arrives while
 * the device is restarting, lets SimDevice classify and answer the request, and counts the result.
 * It then goes silent after a reset, or rebuilds a status reply under the channel signal faults.
 * reply() applies the configured Fault once per request and sends at once through sendNow or later
 * through a pooled timer in sendLater. fault.count, counters, silent_ and the timer pool are
 * shared by these steps, so the Simulator has to outlive every timer and socket it creates.
 */
#include "sim/Simulator.h"

#include "platform/NameTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vm::sim {
namespace {

// One entry per FaultKind; faultName and faultFromName both read this table, so a name prints and
// parses the same way.
constexpr NameTable<FaultKind, 8> kFaultNames{{{
    {FaultKind::None, "none"},           {FaultKind::NoAnswer, "no-answer"},
    {FaultKind::Late, "late"},           {FaultKind::WrongLength, "wrong-length"},
    {FaultKind::Duplicate, "duplicate"}, {FaultKind::Garbage, "garbage"},
    {FaultKind::OtherPort, "other-port"}, {FaultKind::NoApply, "no-apply"},
}}};

std::string endpoint(const std::string& address, std::uint16_t port) {
    return address + ":" + std::to_string(port);
}

}  // namespace

// A kind missing from the table prints as "none".
const char* faultName(FaultKind kind) { return kFaultNames.nameOf(kind, "none"); }

// *kind is written only on a match; for an unknown name it keeps its old value and the result is
// false.
bool faultFromName(const std::string& name, FaultKind* kind) {
    const std::optional<FaultKind> k = kFaultNames.valueOf(name);
    if (k) *kind = *k;
    return k.has_value();
}

// Ramps and flaps from the config go through rampCn and flapLock, so they get the same range
// checks, and a later entry for a channel replaces an earlier one.
Simulator::Simulator(Network& network, TimerFactory& timers, const SimConfig& config)
    : device(config.families, config.identity),
      fault(config.fault),
      network_(network),
      timers_(timers),
      config_(config),
      silenceTimer_(timers.createTimer()) {
    nowMs = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    for (const CnRamp& r : config.cnRamps) rampCn(r);
    for (const LockFlap& f : config.lockFlaps) flapLock(f);
    // The handler disables its own timer, so each reset silence fires once.
    silenceTimer_->onTimer = [this] {
        silenceTimer_->setEnabled(false);
        silent_ = false;
        note("restarted, answering again");
    };
}

// Handlers capture this, so they are cleared and their timers disabled before the sockets close.
Simulator::~Simulator() {
    silenceTimer_->onTimer = nullptr;
    silenceTimer_->setEnabled(false);
    for (auto& d : delayed_) {
        d->timer->onTimer = nullptr;
        d->timer->setEnabled(false);
    }
    stop();
}

// The socket is created on the first call and reused after stop(), so a second start only binds
// again.
bool Simulator::start(std::string* error) {
    if (!socket_) {
        socket_ = network_.createSocket();
        socket_->onDatagram = [this](const Datagram& d) { onDatagram(d); };
    }
    return socket_->bind(config_.bindAddress, config_.port, error);
}

// Sockets are closed but kept, so start() can bind the same objects again.
void Simulator::stop() {
    if (socket_) socket_->close();
    if (otherSocket_) otherSocket_->close();
}

// Once a socket exists, reports its bound local port rather than the configured one.
std::uint16_t Simulator::port() const { return socket_ ? socket_->localPort() : config_.port; }

void Simulator::note(const std::string& line) {
    if (log) log(line);
}

// count -1 is never decremented and so never reaches 0, which means every match hits. A positive
// count drops by one per hit: with 2, two matching replies are hit and the third sees 0. A request
// filtered out by only does not use up the count.
bool Simulator::faultHits(RequestKind kind) {
    if (fault.kind == FaultKind::None || fault.count == 0) return false;
    if (fault.only && *fault.only != kind) return false;
    if (fault.count > 0) --fault.count;
    return true;
}

void Simulator::onDatagram(const Datagram& d) {
    ++counters.datagrams;
    const std::string from = endpoint(d.sourceAddress, d.sourcePort);
    // Oversize input counts as ignored, not as unanswered.
    if (d.oversizeLength) {  // longer than the device's receive buffer: never a request
        ++counters.ignored;
        note("<- " + from + " " + std::to_string(d.oversizeLength) + " bytes, too long: ignored");
        return;
    }
    // While restarting, even a valid request never reaches the device, so it changes no state.
    if (silent_) {
        ++counters.unanswered;
        note("<- " + from + " " + std::to_string(d.data.size()) + " bytes, not answered: restarting");
        return;
    }
    // For NoApply the boards are copied before handle(), so an acknowledged Load Data can be
    // rolled back while its reply still goes out. Other faults skip these copies.
    const bool mayNotApply = fault.kind == FaultKind::NoApply;
    const std::array<Slot, 4> boards = mayNotApply ? device.boards : std::array<Slot, 4>{};
    const std::array<Slot, 4> stored = mayNotApply ? device.storedBoards : std::array<Slot, 4>{};
    SimDevice::Answer a = device.handle(d.data);
    // Only Load Data requests use up a NoApply count. reply() leaves NoApply out of faultHits, so
    // one request never uses up the count twice.
    if (mayNotApply && a.kind == RequestKind::LoadData && faultHits(a.kind)) {
        device.boards = boards;
        device.storedBoards = stored;
        note("   fault no-apply: acknowledged, not applied");
    }
    ++counters.byKind[static_cast<std::size_t>(a.kind)];
    note("<- " + from + " " + requestName(a.kind) + " (" + std::to_string(d.data.size()) + " bytes)");
    if (a.kind == RequestKind::Unknown) {
        ++counters.ignored;
        return;
    }
    // A reset gets no reply. The timer is rearmed with the configured silence, and a second reset
    // while silent cannot arrive because silent datagrams return earlier.
    if (a.reset) {
        ++counters.unanswered;
        silent_ = true;
        silenceTimer_->setInterval(config_.resetSilenceMs);
        silenceTimer_->setEnabled(true);
        note("   restarting: silent for " + std::to_string(config_.resetSilenceMs) + " ms");
        return;
    }
    // Status reads are numbered from 1 by the pre-increment, counting only reads that reached
    // here: with fromRead 3 and reads 2, the 3rd and 4th lose signal. The device's own reply is
    // kept unless some signal fault is active.
    if (a.kind == RequestKind::ReadData) {
        const bool lockLost = config_.lockLoss.hits(++statusReads_);
        if (lockLost || !ramps_.empty() || !flaps_.empty()) a.reply = statusUnderSignalFaults(lockLost);
    }
    reply(d, a.kind, std::move(a.reply));
}

// Channels outside 1..4 are ignored. An earlier ramp on the same channel is removed first, so each
// channel has at most one.
void Simulator::rampCn(CnRamp ramp) {
    if (ramp.channel < 1 || ramp.channel > 4) return;  // the boards are indexed by it
    std::erase_if(ramps_, [&](const CnRamp& r) { return r.channel == ramp.channel; });
    ramps_.push_back(ramp);
}

// A flap with no positive period is ignored as well.
void Simulator::flapLock(LockFlap flap) {
    if (flap.channel < 1 || flap.channel > 4 || flap.periodMs <= 0) return;
    std::erase_if(flaps_, [&](const LockFlap& f) { return f.channel == flap.channel; });
    flaps_.push_back(flap);
}

void Simulator::steady(int channel) {
    std::erase_if(ramps_, [&](const CnRamp& r) { return r.channel == channel; });
    std::erase_if(flaps_, [&](const LockFlap& f) { return f.channel == channel; });
}

// The status reply as the boards would give it now: the faults change what they receive for this reply only,
// so the programmed settings and the fleet's slow swing stay as they were.
Bytes Simulator::statusUnderSignalFaults(bool lockLost) {
    // Restored before returning, so the overrides below shape only this reply.
    const std::array<Slot, 4> kept = device.boards;
    // One reading of the clock per reply, so every channel sees the same instant.
    const std::int64_t now = nowMs();
    for (CnRamp& r : ramps_) {
        // A startMs of 0 means the fault has not started; the first status read stamps it.
        if (!r.startMs) r.startMs = now;
        Slot& slot = device.boards[static_cast<std::size_t>(r.channel - 1)];
        // Rounded to tenths, e.g. 7.26 dB becomes 73. It is written to both the S2 C/N and the
        // QPSK SNR, so either family's block shows it.
        const int tenths = static_cast<int>(std::lround(r.cnDbAt(now) * 10.0));
        slot.cnTenths = tenths;
        slot.qpskSnrTenths = tenths;
    }
    for (LockFlap& f : flaps_) {
        if (!f.startMs) f.startMs = now;
        // A channel in its unlocked phase loses signal, which locked() turns into an unlocked
        // block.
        if (f.lockedAt(now)) continue;
        device.boards[static_cast<std::size_t>(f.channel - 1)].signal = false;
        note("   no signal on channel " + std::to_string(f.channel) + " (flapping)");
    }
    if (lockLost) {
        device.boards[static_cast<std::size_t>(config_.lockLoss.channel - 1)].signal = false;
        note("   no signal on channel " + std::to_string(config_.lockLoss.channel));
    }
    Bytes reply = device.statusReply();
    device.boards = kept;
    return reply;
}

// NoApply was settled in onDatagram, so here it never matches and always sends normally.
void Simulator::reply(const Datagram& request, RequestKind kind, Bytes data) {
    const std::string& to = request.sourceAddress;
    const std::uint16_t port = request.sourcePort;
    const FaultKind hit = fault.kind != FaultKind::NoApply && faultHits(kind) ? fault.kind : FaultKind::None;
    if (hit != FaultKind::None) note(std::string("   fault ") + faultName(hit));
    switch (hit) {
    case FaultKind::NoAnswer:
        ++counters.unanswered;
        return;
    // The reply goes only through the delay timer; returning skips the immediate send.
    case FaultKind::Late:
        sendLater(data, to, port, kind);
        return;
    // The last byte is dropped, and the shortened reply is sent below. An empty reply is sent
    // unchanged.
    case FaultKind::WrongLength:
        if (!data.empty()) data.pop_back();
        break;
    // Sends one copy here and falls through to the final send, so two copies go out and each
    // counts as a reply.
    case FaultKind::Duplicate:
        sendNow(data, to, port, false, kind);
        break;
    // A 32-bit xorshift whose low byte fills each position. Its state carries over between
    // replies, so successive garbage replies differ but repeat from run to run.
    case FaultKind::Garbage:
        for (std::uint8_t& b : data) {
            garbageSeed_ ^= garbageSeed_ << 13;
            garbageSeed_ ^= garbageSeed_ >> 17;
            garbageSeed_ ^= garbageSeed_ << 5;
            b = static_cast<std::uint8_t>(garbageSeed_);
        }
        if (!data.empty()) data[0] = '#';  // never the magic
        break;
    // Sent only from the second socket; returning keeps the main socket from sending too.
    case FaultKind::OtherPort:
        sendNow(data, to, port, true, kind);
        return;
    case FaultKind::None:
    case FaultKind::NoApply:
        break;
    }
    sendNow(data, to, port, false, kind);
}

// The second socket is created on first use and bound to port 0 on the configured address.
void Simulator::sendNow(const Bytes& data, const std::string& address, std::uint16_t port, bool fromOtherPort,
                        RequestKind answering) {
    DatagramSocket* via = socket_.get();
    std::string error;
    if (fromOtherPort) {
        if (!otherSocket_) otherSocket_ = network_.createSocket();
        if (!otherSocket_->bind(config_.bindAddress, 0, &error)) {
            note("   cannot open a second port: " + error);
            return;
        }
        via = otherSocket_.get();
    }
    // via is null when start() never ran. A failed send is logged but counted neither as a reply
    // nor as unanswered.
    if (!via || !via->sendTo(data, address, port, &error)) {
        note("   send to " + endpoint(address, port) + " failed: " + error);
        return;
    }
    // Counts successful sends only.
    ++counters.replies;
    note("-> " + endpoint(address, port) + " reply to " + requestName(answering) + " (" +
         std::to_string(data.size()) + " bytes)" +
         (fromOtherPort ? " from port " + std::to_string(via->localPort()) : std::string()));
}

// The handler captures the slot pointer, which stays valid as delayed_ grows because each Delayed
// lives in its own unique_ptr. The search takes the last free slot, and a new one is added only
// when all are busy.
void Simulator::sendLater(const Bytes& data, const std::string& address, std::uint16_t port,
                          RequestKind answering) {
    // Timers are reused rather than destroyed, because a timer must not be deleted from its own handler.
    Delayed* slot = nullptr;
    for (auto& d : delayed_)
        if (!d->busy) slot = d.get();
    if (!slot) {
        delayed_.push_back(std::make_unique<Delayed>());
        slot = delayed_.back().get();
        slot->timer = timers_.createTimer();
        slot->timer->onTimer = [this, slot] {
            slot->timer->setEnabled(false);
            // The reply is moved out and the slot freed before sending, so the slot can take the
            // next late reply.
            const Datagram r = std::move(slot->reply);
            slot->busy = false;
            sendNow(r.data, r.sourceAddress, r.sourcePort, false, slot->answering);
        };
    }
    slot->busy = true;
    slot->reply = Datagram{data, address, port};
    slot->answering = answering;
    // The delay is read when scheduling, so changing fault.lateMs affects only replies delayed
    // afterwards.
    slot->timer->setInterval(fault.lateMs);
    slot->timer->setEnabled(true);
}

}  // namespace vm::sim
