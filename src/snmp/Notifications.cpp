#include "snmp/Notifications.h"

namespace vm::snmp {

using mib::DemodColumn;
using mib::DeviceColumn;
using mib::Notification;

namespace {

struct Shape {
    Notification raised, cleared;
    std::vector<DeviceColumn> deviceObjects;
    std::vector<DemodColumn> demodObjects;
};

// The OBJECTS clause of each notification, in the module's order.
const Shape& shapeOf(Alarm alarm, bool raised) {
    static const Shape lockLost{Notification::DemodLockLost, Notification::DemodLockRegained, {DeviceColumn::Name},
                                {DemodColumn::Locked, DemodColumn::Powered, DemodColumn::CodeRate}};
    static const Shape lockRegained{Notification::DemodLockLost, Notification::DemodLockRegained, {DeviceColumn::Name},
                                    {DemodColumn::Locked, DemodColumn::CarrierToNoise}};
    static const Shape margin{Notification::DemodMarginLow, Notification::DemodMarginRestored, {DeviceColumn::Name},
                              {DemodColumn::CarrierToNoise, DemodColumn::RequiredCarrierToNoise, DemodColumn::Margin}};
    static const Shape down{Notification::DeviceDown, Notification::DeviceUp,
                            {DeviceColumn::Name, DeviceColumn::Address, DeviceColumn::Up, DeviceColumn::LastFailure},
                            {}};
    static const Shape up{Notification::DeviceDown, Notification::DeviceUp,
                          {DeviceColumn::Name, DeviceColumn::Address, DeviceColumn::Up}, {}};
    switch (alarm) {
    case Alarm::LockLost: return raised ? lockLost : lockRegained;
    case Alarm::MarginLow: return margin;
    case Alarm::DeviceDown: return raised ? down : up;
    }
    return down;
}

}  // namespace

NotificationMessage notificationFor(const AlarmChange& change, const MibObjects& objects) {
    const Shape& shape = shapeOf(change.alarm, change.raised);
    NotificationMessage m;
    m.trapOid = mib::notification(change.raised ? shape.raised : shape.cleared);
    const auto device = static_cast<std::uint32_t>(change.device + 1);
    const auto put = [&](const Oid& oid) {
        if (auto v = objects.get(oid)) m.objects.push_back({oid, std::move(*v)});
    };
    for (DeviceColumn c : shape.deviceObjects) put(mib::deviceCell(c, device));
    for (DemodColumn c : shape.demodObjects) put(mib::demodCell(c, device, static_cast<std::uint32_t>(change.channel)));
    return m;
}

}  // namespace vm::snmp
