/*
 * Runs several Simulator instances side by side. Each is built from one shared SimConfig but gets
 * its own address, serial number and only the signal faults aimed at it. A single timer calls step
 * every kVaryMs. step advances a shared step count and rewrites five reception readings of every
 * board from copies taken at construction, so each reading follows its own sine around its
 * starting value. control parses text commands to stop, start or list devices and to set ramps,
 * flaps or steady channels on one device, answering in one line. start enables the timer only
 * after every device has started.
 */
#include "sim/Fleet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace vm::sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
// With the timer at kVaryMs of 1000 ms, 120 steps make one full sine period.
constexpr int kPeriodSteps = 120;  // one swing every two minutes

// A swing of `amplitude` around the baseline, each device and slot at its own phase.
int swing(int baseline, double amplitude, long step, std::size_t device, std::size_t slot) {
    // The phase depends on device and slot so that readings do not move together: device 0 slot 0
    // starts at phase 0, device 1 slot 0 at 0.7 radians.
    const double phase = 0.7 * static_cast<double>(device) + 1.9 * static_cast<double>(slot);
    // Example: amplitude 3, step 0, device 1, slot 0 gives 3 × sin(0.7) ≈ 1.93, which lround makes
    // baseline + 2; thirty steps later the angle has gained a quarter turn.
    return baseline + static_cast<int>(std::lround(amplitude * std::sin(2 * kPi * static_cast<double>(step) / kPeriodSteps + phase)));
}

}  // namespace

std::string nextAddress(const std::string& address, int offset) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return "";
    const unsigned long long value = ((static_cast<unsigned long long>(a) << 24) | (b << 16) | (c << 8) | d) +
                                     static_cast<unsigned long long>(offset);
    if (value > 0xFFFFFFFFull) return "";
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 255) + "." +
           std::to_string((value >> 8) & 255) + "." + std::to_string(value & 255);
}

Fleet::Fleet(Network& network, TimerFactory& timers, const SimConfig& base, int count) : timer_(timers.createTimer()) {
    for (int i = 0; i < count; ++i) {
        SimConfig config = base;
        // Each device keeps only the ramps and flaps whose 1-based device number is its own.
        std::erase_if(config.cnRamps, [&](const CnRamp& r) { return r.device != i + 1; });
        std::erase_if(config.lockFlaps, [&](const LockFlap& f) { return f.device != i + 1; });
        config.bindAddress = nextAddress(base.bindAddress, i);
        // Serials wrap within 16 bits: a base of 65535 gives the second device serial 0.
        config.identity.serial = (base.identity.serial + i) & 0xFFFF;
        addresses_.push_back(config.bindAddress);
        devices_.push_back(std::make_unique<Simulator>(network, timers, config));
        running_.push_back(false);
        // The boards as the Simulator first built them become the fixed centre of every later
        // swing.
        baseline_.push_back(devices_.back()->device.boards);
    }
    applySwing();  // from the start on the swing, so that the first step is as small as every other
    timer_->setInterval(kVaryMs);
    // The timer is only configured here; it stays off until start enables it.
    timer_->onTimer = [this] { step(); };
}

Fleet::~Fleet() {
    // The callback captures this, so the timer is disabled and the callback cleared before the
    // fleet's members are destroyed.
    timer_->setEnabled(false);
    timer_->onTimer = nullptr;
}

bool Fleet::start(std::string* error) {
    // Devices start in order and the first failure ends the call. Devices already started stay
    // running and are marked so, and the timer stays off.
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        if (addresses_[i].empty()) {
            if (error) *error = "device " + std::to_string(i + 1) + " has no address";
            return false;
        }
        std::string why;
        if (!devices_[i]->start(&why)) {
            if (error) *error = addresses_[i] + ": " + why;
            return false;
        }
        running_[i] = true;
    }
    timer_->setEnabled(true);
    return true;
}

void Fleet::step() {
    ++steps_;
    applySwing();
}

void Fleet::applySwing() {
    for (std::size_t i = 0; i < devices_.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            const Slot& base = baseline_[i][k];
            Slot& slot = devices_[i]->device.boards[k];
            // These five fields are rewritten from baseline_ on every step, so a value written
            // into them elsewhere lasts only until the next step; the other Slot fields are left
            // alone.
            slot.levelDbm = swing(base.levelDbm, 3, steps_, i, k);
            slot.qpskLevel = swing(base.qpskLevel, 6, steps_, i, k);
            slot.cnTenths = swing(base.cnTenths, 15, steps_, i, k);
            slot.qpskSnrTenths = swing(base.qpskSnrTenths, 10, steps_, i, k);
            // The BER swings by half its own baseline (153 ± 76.5) and is kept at 1 or more.
            slot.berE7 = std::max(1, swing(base.berE7, base.berE7 * 0.5, steps_, i, k));
        }
}

std::string Fleet::signalControl(const std::string& verb, const std::vector<std::string>& fields) {
    const std::string usage = "error: say ramp K CH FROM TO SECONDS, flap K CH PERIOD_MS [SECONDS] or steady K CH";
    CnRamp ramp;
    LockFlap flap;
    int device = 0, channel = 0;
    // The parsers already limit device to 1..250 and channel to 1..4.
    if (verb == "ramp" && parseCnRamp(fields, &ramp)) device = ramp.device, channel = ramp.channel;
    else if (verb == "flap" && parseLockFlap(fields, &flap)) device = flap.device, channel = flap.channel;
    else if (verb == "steady" && fields.size() == 2 && parseLockFlap({fields[0], fields[1], "1000"}, &flap))
        device = flap.device, channel = flap.channel;
    else return usage;
    // The parse allows devices up to 250, so the fleet size is checked here before indexing.
    if (device > static_cast<int>(devices_.size())) return usage + " (K from 1 to " + std::to_string(devices_.size()) + ")";
    Simulator& sim = *devices_[static_cast<std::size_t>(device - 1)];
    if (verb == "steady") {
        sim.steady(channel);
        return "steady " + std::to_string(device) + "/" + std::to_string(channel);
    }
    // From now, not from the next status read, so that a script knows where the ramp stands.
    if (verb == "ramp") {
        ramp.startMs = sim.nowMs();
        sim.rampCn(ramp);
        return "ramp " + describe(ramp);
    }
    flap.startMs = sim.nowMs();
    sim.flapLock(flap);
    return "flap " + describe(flap);
}

std::string Fleet::control(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    std::size_t k = 0;
    in >> verb;
    if (verb == "ramp" || verb == "flap" || verb == "steady") {
        // Blank separators drop empty fields, so repeated spaces do no harm. The first field is
        // the verb and is removed.
        std::vector<std::string> fields = splitFields(line, ' ');
        fields.erase(fields.begin());
        return signalControl(verb, fields);
    }
    if (verb == "list") {
        std::string out;
        for (std::size_t i = 0; i < devices_.size(); ++i)
            out += (i ? " " : "") + std::to_string(i + 1) + "=" + addresses_[i] + (running_[i] ? "" : "(stopped)");
        return out;
    }
    // Any other verb, a missing or non-numeric K, or a K outside 1..size gets this usage error.
    if ((verb != "stop" && verb != "start") || !(in >> k) || k < 1 || k > devices_.size())
        return "error: say stop K, start K or list (K from 1 to " + std::to_string(devices_.size()) + ")";
    const std::size_t i = k - 1;
    if (verb == "stop") {
        // Stopping does not touch the swing: the timer keeps varying a stopped device's readings.
        devices_[i]->stop();
        running_[i] = false;
        return "stopped " + std::to_string(k) + " " + addresses_[i];
    }
    std::string error;
    // A failed start leaves running_ as it was.
    if (!devices_[i]->start(&error)) return "error: " + error;
    running_[i] = true;
    return "started " + std::to_string(k) + " " + addresses_[i];
}

}  // namespace vm::sim
