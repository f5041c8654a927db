/*
 * Serves the agent's MIB from AgentState. It keeps a table, sorted by OID, of readers that look up
 * the state only when queried, so values follow the latest record() call. Rows are fixed when the
 * table is built from the device count. get() answers an exact OID, and next() finds the following
 * OID that currently has a value, which is what a GetNext walk needs. A reader returning no value
 * makes its instance absent. The referenced AgentState must outlive this object.
 */
#include "snmp/MibObjects.h"

#include "headless/Reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vm::snmp {

using mib::DemodColumn;
using mib::DeviceColumn;

Value integer(std::int64_t n) { return {Value::Type::Integer, n, {}}; }
Value unsignedValue(std::int64_t n) { return {Value::Type::Unsigned, n, {}}; }
Value text(std::string s) { return {Value::Type::Text, 0, std::move(s)}; }
Value timeTicks(std::uint32_t t) { return {Value::Type::TimeTicks, t, {}}; }

std::optional<Value> ipAddress(const std::string& dotted) {
    unsigned a[4];
    char tail = 0;
    if (std::sscanf(dotted.c_str(), "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4) return std::nullopt;
    std::string octets;
    for (unsigned x : a) {
        if (x > 255) return std::nullopt;
        octets += static_cast<char>(x);
    }
    return Value{Value::Type::IpAddress, 0, octets};
}

// 12.34 dB gives 123.
std::int64_t tenths(double value) { return std::llround(value * 10.0); }

// Non-finite or non-positive BER gives 0. Capping at 4.0 keeps the result within a 32-bit unsigned
// value (4e9). 2.5e-6 gives 2500.
std::int64_t berPerBillion(double ber) {
    if (!std::isfinite(ber) || ber <= 0) return 0;
    return std::min<std::int64_t>(std::llround(std::min(ber, 4.0) * 1e9), 4294967295LL);
}

// Two decimals in exponent form: 2.5e-6 gives "2.50e-06".
std::string berText(double ber) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2e", ber);
    return buf;
}

// There are 3 scalars, plus 9 device columns and 4 × 12 demodulator cells per device. The sort is
// needed because entries are added device by device while OID order runs column by column: device
// 2's name .2.2 precedes device 1's address .3.1. lower_bound and upper_bound depend on this
// order.
MibObjects::MibObjects(const AgentState& state) : state_(state) {
    const auto add = [this](Oid oid, Reader read) { entries_.push_back({std::move(oid), std::move(read)}); };
    add(mib::scalar(mib::Scalar::AgentVersion), [this] { return text(state_.version()); });
    add(mib::scalar(mib::Scalar::DevicesConfigured),
        [this] { return unsignedValue(static_cast<std::int64_t>(state_.devices().size())); });
    add(mib::scalar(mib::Scalar::PollInterval), [this] { return unsignedValue(state_.pollIntervalMs()); });
    for (std::size_t i = 0; i < state_.devices().size(); ++i) {
        addDevice(i);
        for (std::size_t c = 0; c < 4; ++c) addDemod(i, c);
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.oid < b.oid; });
}

// Readers capture the device index, not a reference, and look it up in state_ at query time.
void MibObjects::addDevice(std::size_t i) {
    const auto row = static_cast<std::uint32_t>(i + 1);
    const auto add = [this, row, i](DeviceColumn column, std::function<std::optional<Value>(const DeviceState&)> f) {
        entries_.push_back({mib::deviceCell(column, row), [this, i, f] { return f(state_.devices()[i]); }});
    };
    using R = std::optional<Value>;
    add(DeviceColumn::Name, [](const DeviceState& d) -> R { return text(d.config.name); });
    add(DeviceColumn::Address, [](const DeviceState& d) -> R { return ipAddress(d.config.address); });
    add(DeviceColumn::Port, [](const DeviceState& d) -> R { return unsignedValue(d.config.port); });
    add(DeviceColumn::Up, [](const DeviceState& d) -> R { return integer(mib::truth(d.up)); });
    // Absent until the device has identified itself; negative codes report as 0 to fit the
    // unsigned type.
    add(DeviceColumn::TypeCode, [](const DeviceState& d) -> R {
        if (!d.identity) return std::nullopt;
        return unsignedValue(std::max(d.identity->typeCode, 0));
    });
    add(DeviceColumn::SerialNumber, [](const DeviceState& d) -> R {
        if (!d.identity) return std::nullopt;
        return unsignedValue(std::max(d.identity->serialNumber, 0));
    });
    add(DeviceColumn::ControllerVersion, [](const DeviceState& d) -> R {
        if (!d.identity) return std::nullopt;
        return text(headless::controllerVersion(*d.identity));
    });
    // Reads 0 until the first answer.
    add(DeviceColumn::LastPoll, [](const DeviceState& d) -> R { return timeTicks(d.lastAnswerTicks); });
    // Absent until a first read has ended.
    add(DeviceColumn::LastFailure, [](const DeviceState& d) -> R {
        if (!d.lastOutcome) return std::nullopt;
        switch (*d.lastOutcome) {
        case headless::Outcome::Answered: return integer(static_cast<int>(mib::PollFailure::None));
        case headless::Outcome::NoAnswer: return integer(static_cast<int>(mib::PollFailure::NoAnswer));
        case headless::Outcome::WrongSize: return integer(static_cast<int>(mib::PollFailure::WrongSize));
        case headless::Outcome::SendFailed: return integer(static_cast<int>(mib::PollFailure::SendFailure));
        }
        // Reached only for a value outside the four outcomes.
        return std::nullopt;
    });
}

// Rows count devices from 1 and channels from 1.
void MibObjects::addDemod(std::size_t i, std::size_t c) {
    const auto row = static_cast<std::uint32_t>(i + 1);
    const auto channel = static_cast<std::uint32_t>(c + 1);
    using R = std::optional<Value>;
    using headless::DemodReading;
    // Every column of a demodulator exists only while its device answers.
    const auto add = [this, row, channel, i, c](DemodColumn column,
                                                std::function<R(const DemodReading&, const DeviceState&)> f) {
        // When the device is down, its demods are cleared, so every cell of its channels is
        // absent.
        entries_.push_back({mib::demodCell(column, row, channel), [this, i, c, f]() -> R {
                                const DeviceState& d = state_.devices()[i];
                                if (!d.demods) return std::nullopt;
                                return f((*d.demods)[c], d);
                            }});
    };
    add(DemodColumn::Family, [](const DemodReading& r, const DeviceState&) -> R {
        return integer(static_cast<int>(r.family == Family::S2 ? mib::DemodFamily::S2 : mib::DemodFamily::Qpsk));
    });
    add(DemodColumn::Powered, [](const DemodReading& r, const DeviceState&) -> R { return integer(mib::truth(r.powerOn)); });
    add(DemodColumn::Locked, [](const DemodReading& r, const DeviceState&) -> R { return integer(mib::truth(r.locked)); });
    // S2 only, in tenths of a dBm: -45 gives -450.
    add(DemodColumn::InputLevel, [](const DemodReading& r, const DeviceState&) -> R {
        if (r.family != Family::S2 || !r.inputLevelDbm) return std::nullopt;
        return integer(*r.inputLevelDbm * 10LL);
    });
    // QPSK only: the raw register value.
    add(DemodColumn::InputLevelRaw, [](const DemodReading& r, const DeviceState&) -> R {
        if (r.family != Family::Qpsk) return std::nullopt;
        return integer(r.inputLevelRaw);
    });
    // An unlocked demodulator has no carrier to measure: its C/N and error registers say nothing.
    add(DemodColumn::CarrierToNoise, [](const DemodReading& r, const DeviceState&) -> R {
        if (!r.locked) return std::nullopt;
        return integer(tenths(r.cnDb));
    });
    add(DemodColumn::BerText, [](const DemodReading& r, const DeviceState&) -> R {
        if (!r.locked) return std::nullopt;
        return text(berText(r.ber));
    });
    add(DemodColumn::Ber, [](const DemodReading& r, const DeviceState&) -> R {
        if (!r.locked) return std::nullopt;
        return unsignedValue(berPerBillion(r.ber));
    });
    // Modulation and rate are joined by a space when both exist, e.g. "QPSK 3/4". Either one alone
    // is given as it is, and both empty give an empty but present text.
    add(DemodColumn::CodeRate, [](const DemodReading& r, const DeviceState&) -> R {
        std::string s = r.modulation;
        if (!r.codeRate.empty()) s += (s.empty() ? "" : " ") + r.codeRate;
        return text(s);
    });
    // Absent whenever the reading carries no margin.
    add(DemodColumn::RequiredCarrierToNoise, [](const DemodReading& r, const DeviceState&) -> R {
        if (!r.margin) return std::nullopt;
        return integer(tenths(r.margin->requiredCnDb));
    });
    add(DemodColumn::Margin, [](const DemodReading& r, const DeviceState&) -> R {
        if (!r.margin) return std::nullopt;
        return integer(tenths(r.margin->marginDb));
    });
    // Present while the device is up; reads 0 until a lock change has been seen.
    add(DemodColumn::LastLockChange, [c](const DemodReading&, const DeviceState& d) -> R {
        return timeTicks(d.lockChangeTicks[c]);
    });
}

// An OID whose reader currently returns no value also gives nullopt.
std::optional<Value> MibObjects::get(const Oid& oid) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), oid,
                                     [](const Entry& e, const Oid& o) { return e.oid < o; });
    if (it == entries_.end() || it->oid != oid) return std::nullopt;
    return it->read();
}

// Starts at the first entry strictly after oid and skips absent ones, such as an unlocked
// channel's C/N. nullopt marks the end of the view.
std::optional<Binding> MibObjects::next(const Oid& oid) const {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), oid,
                               [](const Oid& o, const Entry& e) { return o < e.oid; });
    for (; it != entries_.end(); ++it)
        if (auto v = it->read()) return Binding{it->oid, std::move(*v)};
    return std::nullopt;
}

}  // namespace vm::snmp
