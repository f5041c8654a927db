// Where VELMAREN-MIB (mibs/VELMAREN-MIB.txt) puts each object: the enterprise root, the subtrees, the columns of
// both tables and the notifications, once. The agent's objects and its notifications both read them from here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vm::snmp {

using Oid = std::vector<std::uint32_t>;

// 1.3.6.1.4.1.32473: the enterprise number set aside for documentation (RFC 5612), standing in for a registered
// one. The module's identity, velmarenMIB, is its arc 1.
inline const Oid& enterpriseRoot() {
    static const Oid root{1, 3, 6, 1, 4, 1, 32473};
    return root;
}

Oid operator+(const Oid& base, std::initializer_list<std::uint32_t> arcs);
Oid operator+(const Oid& base, const Oid& arcs);
std::string oidText(const Oid& oid);  // "1.3.6.1.4.1.32473.1"

namespace mib {

Oid root();           // velmarenMIB
Oid notifications();  // velmarenNotifications: each notification's OID is this plus its number below
Oid agent();          // the scalars, each plus its number below and .0
Oid deviceEntry();    // velmarenDeviceEntry: a column plus its number plus the device index
Oid demodEntry();     // velmarenDemodEntry: a column plus its number plus the device index and the channel
Oid notificationObjects();  // velmarenNotificationObjects: accessible for notifications only

enum class Scalar : std::uint32_t { AgentVersion = 1, DevicesConfigured = 2, PollInterval = 3 };

enum class DeviceColumn : std::uint32_t {
    Name = 2,
    Address = 3,
    Port = 4,
    Up = 5,
    TypeCode = 6,
    SerialNumber = 7,
    ControllerVersion = 8,
    LastPoll = 9,
    LastFailure = 10,
};

enum class DemodColumn : std::uint32_t {
    Family = 2,
    Powered = 3,
    Locked = 4,
    InputLevel = 5,
    InputLevelRaw = 6,
    CarrierToNoise = 7,
    BerText = 8,
    Ber = 9,
    CodeRate = 10,
    RequiredCarrierToNoise = 11,
    Margin = 12,
    LastLockChange = 13,
};

enum class NotificationObject : std::uint32_t { AlarmSeverity = 1, AlarmThreshold = 2 };

enum class Notification : std::uint32_t {
    DemodLockLost = 1,
    DemodLockRegained = 2,
    DemodMarginLow = 3,
    DemodMarginRestored = 4,
    DeviceDown = 5,
    DeviceUp = 6,
};

// The instance OIDs: a scalar's, a device column's for device `device` (from 1), a demodulator column's.
Oid scalar(Scalar s);
Oid deviceCell(DeviceColumn c, std::uint32_t device);
Oid demodCell(DemodColumn c, std::uint32_t device, std::uint32_t channel);
Oid notification(Notification n);
Oid notificationObject(NotificationObject o);  // with its .0

// TruthValue and the enumerations of the module's textual conventions.
inline constexpr int kTrue = 1;
inline constexpr int kFalse = 2;
inline constexpr int truth(bool b) { return b ? kTrue : kFalse; }
enum class PollFailure : int { None = 1, NoAnswer = 2, WrongSize = 3, SendFailure = 4 };
enum class DemodFamily : int { Qpsk = 1, S2 = 2 };
enum class AlarmSeverity : int { Warning = 1, Critical = 2 };

}  // namespace mib
}  // namespace vm::snmp
