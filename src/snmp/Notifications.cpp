/*
 * Turns an alarm event into its notification. The device is found by name in the agent's state to
 * get its 1-based table index, and shapeOf picks the notification OID and the columns to send.
 * Each column's current value is then read through MibObjects at that device and channel. A margin
 * alarm also gets its severity and, if known, its threshold appended, while an event for a device
 * not in the state produces nothing.
 */
#include "snmp/Notifications.h"

namespace vm::snmp {

using alarms::Condition;
using mib::DemodColumn;
using mib::DeviceColumn;
using mib::Notification;

namespace {

// One notification's OID with the device-table and demodulator-table columns it carries, sent in
// this order.
struct Shape {
    Notification notification;
    std::vector<DeviceColumn> deviceObjects;
    std::vector<DemodColumn> demodObjects;
};

// Each notification's OBJECTS clause, in the module's order (a margin alarm's severity and threshold follow).
Shape shapeOf(Condition condition, bool raised) {
    switch (condition) {
    case Condition::LockLost:
        if (raised) return {Notification::DemodLockLost, {DeviceColumn::Name},
                            {DemodColumn::Locked, DemodColumn::Powered, DemodColumn::CodeRate}};
        return {Notification::DemodLockRegained, {DeviceColumn::Name}, {DemodColumn::Locked, DemodColumn::CarrierToNoise}};
    case Condition::MarginWarning:
    case Condition::MarginCritical:
        // Warning and critical share one notification; the severity object appended in
        // notificationFor tells them apart.
        return {raised ? Notification::DemodMarginLow : Notification::DemodMarginRestored, {DeviceColumn::Name},
                {DemodColumn::CarrierToNoise, DemodColumn::RequiredCarrierToNoise, DemodColumn::Margin}};
    case Condition::DeviceDown:
        if (raised) return {Notification::DeviceDown,
                            {DeviceColumn::Name, DeviceColumn::Address, DeviceColumn::Up, DeviceColumn::LastFailure}, {}};
        return {Notification::DeviceUp, {DeviceColumn::Name, DeviceColumn::Address, DeviceColumn::Up}, {}};
    }
    // Reached only for a condition value outside the enumerators: a device-down OID with no
    // objects.
    return {Notification::DeviceDown, {}, {}};
}

}  // namespace

std::optional<NotificationMessage> notificationFor(const alarms::AlarmEvent& event, const AgentState& state,
                                                   const MibObjects& objects) {
    // Zero means not found, because table indexes start at 1, so the third device in the state is
    // index 3; the first device with the event's name wins.
    std::uint32_t device = 0;
    for (std::size_t i = 0; i < state.devices().size() && !device; ++i)
        if (state.devices()[i].config.name == event.device) device = static_cast<std::uint32_t>(i + 1);
    if (!device) return std::nullopt;
    const bool raised = event.transition == alarms::Transition::Raised;
    const bool margin = event.condition == Condition::MarginWarning || event.condition == Condition::MarginCritical;
    const Shape shape = shapeOf(event.condition, raised);
    NotificationMessage m;
    m.trapOid = mib::notification(shape.notification);
    // A column without a value at this moment (get returns none) is left out rather than sent
    // empty.
    const auto put = [&](const Oid& oid) {
        if (auto v = objects.get(oid)) m.objects.push_back({oid, std::move(*v)});
    };
    for (DeviceColumn c : shape.deviceObjects) put(mib::deviceCell(c, device));
    const auto channel = static_cast<std::uint32_t>(event.channel);
    for (DemodColumn c : shape.demodObjects) {
        // The margin that raised or cleared the alarm, not a later reading's.
        if (c == DemodColumn::Margin && event.marginDb)
            m.objects.push_back({mib::demodCell(c, device, channel), integer(tenths(*event.marginDb))});
        else
            put(mib::demodCell(c, device, channel));
    }
    // Severity and threshold follow the table objects, in the module's order; the threshold is
    // sent only when the event carries one, in tenths of a dB, so 3.0 becomes 30.
    if (margin) {
        const auto severity = event.condition == Condition::MarginCritical ? mib::AlarmSeverity::Critical
                                                                          : mib::AlarmSeverity::Warning;
        m.objects.push_back({mib::notificationObject(mib::NotificationObject::AlarmSeverity),
                             integer(static_cast<int>(severity))});
        if (event.thresholdDb)
            m.objects.push_back({mib::notificationObject(mib::NotificationObject::AlarmThreshold),
                                 integer(tenths(*event.thresholdDb))});
    }
    return m;
}

}  // namespace vm::snmp
