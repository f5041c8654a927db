/*
 * Sends each alarm event to the notifiers the configuration enables. The event file is written at
 * once and syslog is sent at once, while the webhook and the command each deliver from their own
 * queue. drain waits for both queues within one shared time limit, and dropped gathers each
 * notifier's loss count.
 */
#include "notify/Notifications.h"

#include "notify/AlarmFormats.h"

namespace vm::notify {

Notifications::Notifications(const alarms::AlarmConfig& config, std::string tag,
                             std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    if (config.syslog.enabled)
        syslog_ = std::make_unique<Syslog>(alarms::syslogFacilityCode(config.syslog.facility).value_or(3),
                                           config.syslog.socket, std::move(tag));
    if (!config.webhook.url.empty()) webhook_ = std::make_unique<Webhook>(config.webhook, warn_);
    if (!config.command.path.empty()) command_ = std::make_unique<Command>(config.command, warn_);
}

Notifications::~Notifications() = default;

bool Notifications::openEventFile(const std::string& path, std::string* error) { return file_.open(path, error); }

void Notifications::notify(const alarms::AlarmEvent& e) {
    if (file_.isOpen() && !file_.appendLine(alarmJson(e))) ++fileDropped_;
    // Warns only when the syslog drop count has just reached 1, so a lasting failure warns once.
    if (syslog_ && !syslog_->send(e) && syslog_->dropped() == 1 && warn_)
        warn_("syslog: the log at the configured socket does not take lines; alarms go unlogged there");
    if (webhook_) webhook_->post(alarmJson(e));
    if (command_) command_->run(e);
}

bool Notifications::drain(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    auto left = [&until] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          until - std::chrono::steady_clock::now()));
    };
    bool empty = true;
    // drain is evaluated before &&, so the command queue is still waited for when the webhook
    // queue did not empty. left() clamps at zero, so a queue reached after the deadline is only
    // checked.
    if (webhook_) empty = webhook_->queue().drain(left()) && empty;
    if (command_) empty = command_->queue().drain(left()) && empty;
    return empty;
}

DroppedCounts Notifications::dropped() const {
    // Each absent notifier reports 0.
    return {fileDropped_, syslog_ ? syslog_->dropped() : 0, webhook_ ? webhook_->queue().dropped() : 0,
            command_ ? command_->queue().dropped() : 0};
}

}  // namespace vm::notify
