/*
 * Builds the instance OIDs of the agent's MIB by appending arcs to fixed subtrees under the
 * enterprise root. The scalars end in .0, and table cells end in the column, the device index and,
 * for demodulators, the channel. For example, scalar(PollInterval) is 1.3.6.1.4.1.32473.1.1.1.3.0.
 */
#include "snmp/MibLayout.h"

namespace vm::snmp {

// Returns a new OID, leaving base unchanged.
Oid operator+(const Oid& base, std::initializer_list<std::uint32_t> arcs) {
    Oid out = base;
    out.insert(out.end(), arcs.begin(), arcs.end());
    return out;
}

Oid operator+(const Oid& base, const Oid& arcs) {
    Oid out = base;
    out.insert(out.end(), arcs.begin(), arcs.end());
    return out;
}

// Dots go only between arcs, and an empty OID gives "".
std::string oidText(const Oid& oid) {
    std::string out;
    for (std::uint32_t arc : oid) out += (out.empty() ? "" : ".") + std::to_string(arc);
    return out;
}

namespace mib {

namespace {
// Turns any of the enumerations below into its arc number.
std::uint32_t arc(auto e) { return static_cast<std::uint32_t>(e); }
}  // namespace

Oid root() { return enterpriseRoot() + Oid{1}; }
Oid notifications() { return root() + Oid{0}; }
Oid agent() { return root() + Oid{1, 1}; }
Oid deviceEntry() { return root() + Oid{1, 2, 1}; }
Oid demodEntry() { return root() + Oid{1, 3, 1}; }
Oid notificationObjects() { return root() + Oid{1, 4}; }

Oid scalar(Scalar s) { return agent() + Oid{arc(s), 0}; }
Oid deviceCell(DeviceColumn c, std::uint32_t device) { return deviceEntry() + Oid{arc(c), device}; }
// Margin of device 2, channel 3 is 1.3.6.1.4.1.32473.1.1.3.1.12.2.3.
Oid demodCell(DemodColumn c, std::uint32_t device, std::uint32_t channel) {
    return demodEntry() + Oid{arc(c), device, channel};
}
Oid notification(Notification n) { return notifications() + Oid{arc(n)}; }
Oid notificationObject(NotificationObject o) { return notificationObjects() + Oid{arc(o), 0}; }

}  // namespace mib
}  // namespace vm::snmp
