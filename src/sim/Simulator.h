// The simulated device as a UDP peer on any Network: answers each request back to where it came
// from, plays the configured fault, keeps counters and goes silent for a while after a reset.
#pragma once

#include "platform/DatagramSocket.h"
#include "platform/Timer.h"
#include "sim/SignalFaults.h"
#include "sim/SimDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm::sim {

// NoApply acknowledges Load Data as always but leaves the boards as they were.
enum class FaultKind { None, NoAnswer, Late, WrongLength, Duplicate, Garbage, OtherPort, NoApply };

const char* faultName(FaultKind kind);
bool faultFromName(const std::string& name, FaultKind* kind);

struct Fault {
    FaultKind kind = FaultKind::None;
    std::optional<RequestKind> only;  // the request it hits; every request when empty
    int count = -1;                   // how many replies it hits; -1 for all
    int lateMs = 500;                 // delay of a late reply
};

// One channel receives no signal for a run of status replies, so it loses lock and regains it afterwards.
struct LockLoss {
    int channel = 0;   // 1..4; 0: off
    int fromRead = 1;  // the first status reply without signal, counting from 1
    int reads = 1;     // how many replies in a row
    bool hits(int read) const { return channel != 0 && read >= fromRead && read < fromRead + reads; }
};

struct SimConfig {
    std::string bindAddress = "127.0.0.2";
    std::uint16_t port = 56922;
    std::array<SlotFamily, 4> families{SlotFamily::Qpsk, SlotFamily::Qpsk, SlotFamily::S2, SlotFamily::S2};
    DeviceIdentity identity;
    Fault fault;
    LockLoss lockLoss;
    std::vector<CnRamp> cnRamps;     // a fleet gives each device its own
    std::vector<LockFlap> lockFlaps;
    int resetSilenceMs = 3000;
    bool verbose = false;
};

class Simulator {
public:
    Simulator(Network& network, TimerFactory& timers, const SimConfig& config);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds the configured address and port with address sharing.
    bool start(std::string* error);
    void stop();
    std::uint16_t port() const;

    SimDevice device;
    Fault fault;

    struct Counters {
        int datagrams = 0;       // everything that arrived
        int ignored = 0;         // not a request of the protocol
        int unanswered = 0;      // requests that got no reply (reset, silence, a fault)
        int replies = 0;         // datagrams sent back
        std::array<int, kRequestKinds> byKind{};
        int of(RequestKind k) const { return byKind[static_cast<std::size_t>(k)]; }
    };
    Counters counters;
    bool silent() const { return silent_; }

    // The signal faults of this device's channels, from the next status reply on: a new one replaces the
    // channel's earlier one of its kind; a ramp or flap given at start begins with the first status read.
    void rampCn(CnRamp ramp);
    void flapLock(LockFlap flap);
    // Ends both faults on a channel: it reports its own C/N and lock again.
    void steady(int channel);
    const std::vector<CnRamp>& cnRamps() const { return ramps_; }
    const std::vector<LockFlap>& lockFlaps() const { return flaps_; }
    // Milliseconds on a steady clock; the faults' time. Tests put virtual time here.
    std::function<std::int64_t()> nowMs;

    // One line per request and per reply (the --verbose output).
    std::function<void(const std::string&)> log;

private:
    struct Delayed {
        std::unique_ptr<Timer> timer;
        Datagram reply;  // data and where it goes
        RequestKind answering = RequestKind::Unknown;
        bool busy = false;
    };

    void onDatagram(const Datagram& d);
    void reply(const Datagram& request, RequestKind kind, Bytes data);
    void sendNow(const Bytes& data, const std::string& address, std::uint16_t port, bool fromOtherPort,
                 RequestKind answering);
    void sendLater(const Bytes& data, const std::string& address, std::uint16_t port, RequestKind answering);
    bool faultHits(RequestKind kind);
    Bytes statusUnderSignalFaults(bool lockLost);
    void note(const std::string& line);

    Network& network_;
    TimerFactory& timers_;
    SimConfig config_;
    std::unique_ptr<DatagramSocket> socket_;
    std::unique_ptr<DatagramSocket> otherSocket_;
    std::unique_ptr<Timer> silenceTimer_;
    std::vector<std::unique_ptr<Delayed>> delayed_;
    bool silent_ = false;
    int statusReads_ = 0;
    std::vector<CnRamp> ramps_;
    std::vector<LockFlap> flaps_;
    std::uint32_t garbageSeed_ = 0x9E3779B9u;
};

}  // namespace vm::sim
