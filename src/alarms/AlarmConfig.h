// What raises and clears alarms and where they are sent, read from the small alarms file all programs share
// (`--alarms FILE` for the headless programs, alarms.conf in the user's configuration folder for the window).
#pragma once

#include <optional>
#include <string>

namespace vm::alarms {

// How long a condition must hold before its alarm is raised, and be absent before it is cleared.
struct Delays {
    double raiseSeconds = 0.0;
    double clearSeconds = 0.0;
};

struct PolicyConfig {
    double marginWarningDb = 1.0;
    double marginCriticalDb = 0.0;
    double marginHysteresisDb = 0.5;  // a margin alarm clears only at threshold + hysteresis or above
    Delays margin{10.0, 10.0};
    Delays lock{0.0, 10.0};
    int missedPolls = 2;              // a device is down after this many polls in a row without an answer
    Delays device{0.0, 0.0};
};

struct SyslogConfig {
    bool enabled = false;
    std::string facility = "daemon";  // user, daemon, local0 .. local7
    std::string socket = "/dev/log";  // a Unix datagram socket
};

struct WebhookConfig {
    std::string url;                  // http:// or https://; empty: no webhook
    double timeoutSeconds = 5.0;      // per attempt
    int queueSize = 1000;             // alarms waiting; more are dropped and counted
    int retries = 0;                  // attempts after the first; 0: until delivered
    double backoffSeconds = 1.0;      // first wait after a failure, doubled each time ...
    double backoffMaxSeconds = 60.0;  // ... up to this
};

struct CommandConfig {
    std::string path;                 // run on each alarm, without a shell; empty: none
    double timeoutSeconds = 30.0;     // then it is killed
    int queueSize = 1000;
};

struct AlarmConfig {
    PolicyConfig policy;
    SyslogConfig syslog;
    WebhookConfig webhook;
    CommandConfig command;
};

// Reads the file; nothing, with "FILE:LINE: problem" (or "FILE: problem"), when it cannot be read or holds an
// unknown section or key, a value that does not parse or lies out of range, or thresholds in the wrong order.
std::optional<AlarmConfig> readAlarmConfig(const std::string& path, std::string* error);
std::optional<AlarmConfig> parseAlarmConfig(const std::string& text, const std::string& path, std::string* error);
// $XDG_CONFIG_HOME/velmaren/alarms.conf, else $HOME/.config/velmaren/alarms.conf; empty when neither is set.
std::string defaultAlarmConfigPath();

// The syslog facility's code (daemon = 3, local0 = 16, ...); none for an unknown name.
std::optional<int> syslogFacilityCode(const std::string& name);

}  // namespace vm::alarms
