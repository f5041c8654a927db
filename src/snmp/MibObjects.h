// The MIB's objects over the agent's state: every instance the module can hold, in OID order, each read live when
// asked, so a GET or GETNEXT costs a binary search and the state needs no copy. An instance without a value (a
// device not yet answered, a demodulator column that does not apply or is unknown) is skipped by GETNEXT.
#pragma once

#include "snmp/AgentState.h"
#include "snmp/MibLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm::snmp {

struct Value {
    enum class Type { Integer, Unsigned, Text, IpAddress, TimeTicks };
    Type type = Type::Integer;
    std::int64_t number = 0;
    std::string text;  // Text: the octets; IpAddress: the four address bytes
    friend bool operator==(const Value&, const Value&) = default;
};

struct Binding {
    Oid oid;
    Value value;
};

class MibObjects {
public:
    explicit MibObjects(const AgentState& state);

    std::optional<Value> get(const Oid& oid) const;
    // The first instance after `oid` that has a value, in OID order; none past the last.
    std::optional<Binding> next(const Oid& oid) const;
    std::size_t instances() const { return entries_.size(); }

private:
    using Reader = std::function<std::optional<Value>()>;
    struct Entry {
        Oid oid;
        Reader read;
    };
    void addDevice(std::size_t index);
    void addDemod(std::size_t index, std::size_t channel);

    const AgentState& state_;
    std::vector<Entry> entries_;
};

// Value makers, also for the notifications' objects.
Value integer(std::int64_t n);
Value unsignedValue(std::int64_t n);
Value text(std::string s);
Value timeTicks(std::uint32_t t);
// "10.1.2.3" as four octets; none for anything else.
std::optional<Value> ipAddress(const std::string& dotted);
// Tenths of a unit, rounded half away from zero.
std::int64_t tenths(double value);
// A bit error ratio as errors per 10^9 bits, rounded, within Unsigned32.
std::int64_t berPerBillion(double ber);
// "1.20e-07"
std::string berText(double ber);

}  // namespace vm::snmp
