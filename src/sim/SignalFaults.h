// Faults of the received signal rather than of the device: a C/N that drifts from one figure to another and a
// lock that comes and goes. Both are played in status replies on the simulator's own time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm::sim {

// One channel's C/N in a straight line from one figure to another, then held there. S2 boards report it in their
// C/N field, QPSK boards through their SNR reading (which bottoms out at 1.1 dB and tops out at 17.4 dB).
struct CnRamp {
    int device = 1;   // 1.. in a fleet; 1 for a single device
    int channel = 1;  // 1..4
    double fromDb = 0.0;
    double toDb = 0.0;
    int seconds = 0;                     // 0: at once
    std::optional<std::int64_t> startMs;  // when it began: the first status read, or when it was commanded

    double cnDbAt(std::int64_t nowMs) const;
};

// One channel locked for a period, unlocked for the next, and so on; locked again for good after `seconds`.
struct LockFlap {
    int device = 1;
    int channel = 1;
    int periodMs = 1000;
    int seconds = 0;  // 0: for ever
    std::optional<std::int64_t> startMs;

    bool lockedAt(std::int64_t nowMs) const;
};

// The fields of "DEV:CH:FROM:TO:SECONDS" and "DEV:CH:PERIOD_MS[:SECONDS]", split on ':' for an option and on
// blanks for a command; false for anything out of range.
bool parseCnRamp(const std::vector<std::string>& fields, CnRamp* out);
bool parseLockFlap(const std::vector<std::string>& fields, LockFlap* out);
std::vector<std::string> splitFields(const std::string& text, char separator);

// "C/N of 2/3 from 12.0 to 2.0 dB over 60 s", "lock of 2/3 flapping every 1000 ms for 60 s"
std::string describe(const CnRamp& ramp);
std::string describe(const LockFlap& flap);

}  // namespace vm::sim
