/*
 * Turns an alarm event into the two forms the notifiers pass on: one JSON object and a list of
 * NAME=value environment strings. Both carry the same fields. Fields that apply only to margin
 * conditions or to DeviceDown become null in the JSON and empty values in the environment.
 */
#include "notify/AlarmFormats.h"

#include "history/Formats.h"
#include "platform/Json.h"

#include <optional>

namespace vm::notify {
namespace {

// A missing number becomes the literal null in JSON and an empty value in the environment.
std::string jsonNumber(const std::optional<double>& v) { return v ? history::csvNumber(*v) : "null"; }
std::string plainNumber(const std::optional<double>& v) { return v ? history::csvNumber(*v) : ""; }
bool isMargin(const alarms::AlarmEvent& e) {
    return e.condition == alarms::Condition::MarginWarning || e.condition == alarms::Condition::MarginCritical;
}

}  // namespace

std::string alarmJson(const alarms::AlarmEvent& e) {
    const bool down = e.condition == alarms::Condition::DeviceDown;
    return "{\"time\":" + jsonString(history::isoUtc(e.timeMs)) + ",\"kind\":" +
           jsonString(alarms::transitionName(e.transition)) + ",\"condition\":" +
           jsonString(alarms::conditionName(e.condition)) + ",\"severity\":" +
           jsonString(alarms::severityName(e.severity)) + ",\"device\":" + jsonString(e.device) +
           ",\"channel\":" + (e.channel ? std::to_string(e.channel) : std::string("null")) +
           ",\"since\":" + jsonString(history::isoUtc(e.sinceMs)) +
           ",\"margin_db\":" + (isMargin(e) ? jsonNumber(e.marginDb) : "null") +
           ",\"threshold_db\":" + (isMargin(e) ? jsonNumber(e.thresholdDb) : "null") +
           ",\"missed_polls\":" + (down ? std::to_string(e.missedPolls) : std::string("null")) +
           ",\"alarm\":" + (e.transition == alarms::Transition::Raised ? "true" : "false") +
           ",\"text\":" + jsonString(alarms::alarmText(e)) + "}";
}

std::vector<std::string> alarmEnvironment(const alarms::AlarmEvent& e) {
    const std::string p = "VELMAREN_ALARM_";
    const bool down = e.condition == alarms::Condition::DeviceDown;
    return {
        p + "KIND=" + alarms::transitionName(e.transition),
        p + "CONDITION=" + alarms::conditionName(e.condition),
        p + "SEVERITY=" + alarms::severityName(e.severity),
        p + "DEVICE=" + e.device,
        p + "CHANNEL=" + std::to_string(e.channel),
        p + "TIME=" + history::isoUtc(e.timeMs),
        p + "SINCE=" + history::isoUtc(e.sinceMs),
        p + "MARGIN_DB=" + (isMargin(e) ? plainNumber(e.marginDb) : ""),
        p + "THRESHOLD_DB=" + (isMargin(e) ? plainNumber(e.thresholdDb) : ""),
        p + "MISSED_POLLS=" + (down ? std::to_string(e.missedPolls) : ""),
        p + "TEXT=" + alarms::alarmText(e),
    };
}

}  // namespace vm::notify
