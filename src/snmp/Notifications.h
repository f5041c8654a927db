// An alarm policy event as the notification the MIB defines for it: its OID and the objects an operator needs to
// act (the device's name, its address or the demodulator's values, a margin alarm's severity and threshold), each
// at the instance that names device and channel.
#pragma once

#include "alarms/AlarmEvent.h"
#include "snmp/AgentState.h"
#include "snmp/MibObjects.h"

#include <optional>
#include <vector>

namespace vm::snmp {

struct NotificationMessage {
    Oid trapOid;
    std::vector<Binding> objects;  // a table object without a value at the time is left out
};

// None for an event of a device the agent does not poll.
std::optional<NotificationMessage> notificationFor(const alarms::AlarmEvent& event, const AgentState& state,
                                                   const MibObjects& objects);

}  // namespace vm::snmp
