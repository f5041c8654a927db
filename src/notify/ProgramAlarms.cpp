/*
 * Reads the program's alarm options into an AlarmOptions value, then builds a ProgramAlarms from
 * that value. The build creates the Notifications first, opens the event file if one was given,
 * and then creates the policy. The policy's alarm events are handed to Notifications::notify
 * through a listener. readAlarmOptions must succeed before create can be called, because create
 * takes its result.
 */
#include "notify/ProgramAlarms.h"

namespace vm::notify {

std::optional<AlarmOptions> readAlarmOptions(const std::string& configPath, const std::string& syslogFacility,
                                             const std::string& logPath, std::string* error) {
    AlarmOptions options;
    options.logPath = logPath;
    // An empty path keeps the default AlarmConfig. When reading the file fails, `error` is left as
    // readAlarmConfig set it.
    if (!configPath.empty()) {
        auto read = alarms::readAlarmConfig(configPath, error);
        if (!read) return std::nullopt;
        options.config = *read;
    }
    // A --syslog facility overrides the file, but only after syslogFacilityCode accepts the name.
    // It both turns syslog on and replaces the file's facility.
    if (!syslogFacility.empty()) {
        if (!alarms::syslogFacilityCode(syslogFacility)) {
            *error = "--syslog: unknown facility '" + syslogFacility + "' (user, daemon, local0 .. local7)";
            return std::nullopt;
        }
        options.config.syslog.enabled = true;
        options.config.syslog.facility = syslogFacility;
    }
    return options;
}

std::unique_ptr<ProgramAlarms> ProgramAlarms::create(const AlarmOptions& options, TimerFactory& timers,
                                                     std::function<std::int64_t()> nowMs, const std::string& program,
                                                     std::function<void(const std::string&)> warn,
                                                     std::string* error) {
    std::unique_ptr<ProgramAlarms> alarms(new ProgramAlarms);
    alarms->notifications_ = std::make_unique<Notifications>(options.config, program, std::move(warn));
    // When the event file does not open, the half-built object is dropped and the reason stays in
    // `error`.
    if (!options.logPath.empty() && !alarms->notifications_->openEventFile(options.logPath, error)) return nullptr;
    alarms->policy_ = std::make_unique<alarms::AlarmPolicy>(options.config.policy, timers, std::move(nowMs));
    // The listener keeps a raw pointer. policy_ is declared after notifications_, so it is
    // destroyed first: the policy that holds this lambda goes before the Notifications it points
    // to.
    Notifications* notifications = alarms->notifications_.get();
    alarms->policy_->alarms.add([notifications](const alarms::AlarmEvent& e) { notifications->notify(e); });
    return alarms;
}

}  // namespace vm::notify
