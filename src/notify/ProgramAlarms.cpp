#include "notify/ProgramAlarms.h"

namespace vm::notify {

std::unique_ptr<ProgramAlarms> ProgramAlarms::create(const AlarmOptions& options, TimerFactory& timers,
                                                     std::function<std::int64_t()> nowMs, const std::string& program,
                                                     std::function<void(const std::string&)> warn,
                                                     std::string* error) {
    alarms::AlarmConfig config;
    if (!options.configPath.empty()) {
        auto read = alarms::readAlarmConfig(options.configPath, error);
        if (!read) return nullptr;
        config = *read;
    }
    if (!options.syslogFacility.empty()) {
        if (!alarms::syslogFacilityCode(options.syslogFacility)) {
            *error = "--syslog: unknown facility '" + options.syslogFacility + "' (user, daemon, local0 .. local7)";
            return nullptr;
        }
        config.syslog.enabled = true;
        config.syslog.facility = options.syslogFacility;
    }
    std::unique_ptr<ProgramAlarms> alarms(new ProgramAlarms);
    alarms->notifications_ = std::make_unique<Notifications>(config, program, std::move(warn));
    if (!options.logPath.empty() && !alarms->notifications_->openEventFile(options.logPath, error)) return nullptr;
    alarms->policy_ = std::make_unique<alarms::AlarmPolicy>(config.policy, timers, std::move(nowMs));
    Notifications* notifications = alarms->notifications_.get();
    alarms->policy_->alarms.add([notifications](const alarms::AlarmEvent& e) { notifications->notify(e); });
    return alarms;
}

}  // namespace vm::notify
