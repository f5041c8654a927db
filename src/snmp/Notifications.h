// An alarm change as the notification the MIB defines for it: its OID and the objects an operator needs to act
// (the device's name, its address or the demodulator's values), each with the instance naming device and channel.
#pragma once

#include "snmp/AlarmChange.h"
#include "snmp/MibObjects.h"

#include <vector>

namespace vm::snmp {

struct NotificationMessage {
    Oid trapOid;
    std::vector<Binding> objects;  // an object without a value at the time is left out
};

NotificationMessage notificationFor(const AlarmChange& change, const MibObjects& objects);

}  // namespace vm::snmp
