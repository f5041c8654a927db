// The alarms file: every key reaches its setting, and every mistake is named with its file and line.
#include "alarms/AlarmConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vm::alarms {
namespace {

TEST(AlarmConfig, EveryKeyReachesItsSetting) {
    // The text mixes # and ; comment lines, blank lines and spaces around keys and '=', to show
    // that all of them are accepted.
    const std::string text =
        "# thresholds\n[margin]\nwarning_db = 2.5\n  critical_db=-1  \nhysteresis_db = 0.25\nraise_delay_s = 60\n"
        "clear_delay_s = 30\n\n[lock]\nraise_delay_s = 1\nclear_delay_s = 20\n; the device\n[device]\nmissed_polls = 3\n"
        "raise_delay_s = 4\nclear_delay_s = 5\n[syslog]\nfacility = local7\nsocket = /run/test.sock\n"
        "[webhook]\nurl = https://alarms.example/hook?a=b\ntimeout_s = 2\nqueue_size = 10\nretries = 4\nbackoff_s = 0.5\n"
        "backoff_max_s = 8\n[command]\npath = /usr/local/bin/page-me\ntimeout_s = 3\nqueue_size = 7\n";
    std::string error;
    const auto c = parseAlarmConfig(text, "a.conf", &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->policy.marginWarningDb, 2.5);
    EXPECT_EQ(c->policy.marginCriticalDb, -1);
    EXPECT_EQ(c->policy.marginHysteresisDb, 0.25);
    EXPECT_EQ(c->policy.margin.raiseSeconds, 60);
    EXPECT_EQ(c->policy.margin.clearSeconds, 30);
    EXPECT_EQ(c->policy.lock.raiseSeconds, 1);
    EXPECT_EQ(c->policy.lock.clearSeconds, 20);
    EXPECT_EQ(c->policy.missedPolls, 3);
    EXPECT_EQ(c->policy.device.raiseSeconds, 4);
    EXPECT_EQ(c->policy.device.clearSeconds, 5);
    EXPECT_TRUE(c->syslog.enabled);  // a [syslog] section turns it on
    EXPECT_EQ(c->syslog.facility, "local7");
    EXPECT_EQ(c->syslog.socket, "/run/test.sock");
    EXPECT_EQ(c->webhook.url, "https://alarms.example/hook?a=b");
    EXPECT_EQ(c->webhook.timeoutSeconds, 2);
    EXPECT_EQ(c->webhook.queueSize, 10);
    EXPECT_EQ(c->webhook.retries, 4);
    EXPECT_EQ(c->webhook.backoffSeconds, 0.5);
    EXPECT_EQ(c->webhook.backoffMaxSeconds, 8);
    EXPECT_EQ(c->command.path, "/usr/local/bin/page-me");
    EXPECT_EQ(c->command.timeoutSeconds, 3);
    EXPECT_EQ(c->command.queueSize, 7);

    // An empty file is the defaults, and notifies nowhere.
    const auto defaults = parseAlarmConfig("", "empty.conf", &error);
    // error is reused from the call above; only the returned value of this call is checked.
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->policy.marginWarningDb, 1.0);
    EXPECT_EQ(defaults->policy.marginCriticalDb, 0.0);
    EXPECT_EQ(defaults->policy.marginHysteresisDb, 0.5);
    EXPECT_EQ(defaults->policy.lock.raiseSeconds, 0.0);
    EXPECT_EQ(defaults->policy.lock.clearSeconds, 10.0);
    EXPECT_EQ(defaults->policy.missedPolls, 2);
    EXPECT_FALSE(defaults->syslog.enabled);
    EXPECT_TRUE(defaults->webhook.url.empty());
    EXPECT_TRUE(defaults->command.path.empty());
    // A [syslog] section turns syslog on, but an explicit enabled = false in it wins.
    const auto off = parseAlarmConfig("[syslog]\nenabled = false\n", "off.conf", &error);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->syslog.enabled);
}

TEST(AlarmConfig, MistakesNameFileLineAndProblem) {
    // Line numbers count blank lines too, as the third case shows. Checks across two keys
    // (critical_db against warning_db, backoff_max_s against backoff_s) give errors with no line
    // number.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"warning_db = 1\n", "f.conf:1: 'warning_db' before any [section]"},
        {"[margin]\n[alarm]\n", "f.conf:2: unknown section [alarm]"},
        {"[margin\n", "f.conf:1: a section line ends in ']'"},
        {"[margin]\n\nwarning = 1\n", "f.conf:3: unknown key 'warning' in [margin]"},
        {"[lock]\nmissed_polls = 2\n", "f.conf:2: unknown key 'missed_polls' in [lock]"},
        {"[margin]\nwarning_db 1\n", "f.conf:2: expected 'key = value' or '[section]'"},
        {"[margin]\nwarning_db = 1 dB\n", "f.conf:2: warning_db takes a number from -50 to 50, not '1 dB'"},
        {"[margin]\nhysteresis_db = -0.5\n", "f.conf:2: hysteresis_db takes a number from 0 to 20, not '-0.5'"},
        {"[lock]\nclear_delay_s = nan\n", "f.conf:2: clear_delay_s takes a number from 0 to 86400, not 'nan'"},
        {"[device]\nmissed_polls = 0\n", "f.conf:2: missed_polls takes a whole number from 1 to 1000, not '0'"},
        {"[device]\nmissed_polls = 2.5\n", "f.conf:2: missed_polls takes a whole number from 1 to 1000, not '2.5'"},
        {"[syslog]\nfacility = kern\n", "f.conf:2: unknown syslog facility 'kern' (user, daemon, local0 .. local7)"},
        {"[syslog]\nenabled = yes\n", "f.conf:2: enabled takes true or false, not 'yes'"},
        {"[syslog]\nsocket = dev/log\n", "f.conf:2: path must be absolute"},
        {"[webhook]\nurl = ftp://host/\n", "f.conf:2: url must start with http:// or https://"},
        {"[command]\npath = notify-send\n", "f.conf:2: path must be absolute"},
        {"[margin]\nwarning_db = 0\ncritical_db = 0.5\n", "f.conf: [margin] critical_db lies above warning_db"},
        {"[webhook]\nbackoff_s = 10\nbackoff_max_s = 5\n", "f.conf: [webhook] backoff_max_s lies below backoff_s"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseAlarmConfig(c.text, "f.conf", &error)) << c.text;
        // Only the start of the error is compared, so more text may follow, but the message must
        // stay on one line.
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << "gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    // A file that cannot be read fails with its path and "cannot read".
    EXPECT_FALSE(readAlarmConfig("/nonexistent/alarms.conf", &error));
    EXPECT_TRUE(error.starts_with("/nonexistent/alarms.conf: cannot read")) << error;
}

TEST(AlarmConfig, DefaultPathIsInTheUsersConfigurationFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The value is saved so it can be restored at the end, keeping later tests in the process on
    // the original setting.
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/home/op/.cfg", 1);
    // An absolute XDG_CONFIG_HOME is used as given, with velmaren/alarms.conf appended.
    EXPECT_EQ(defaultAlarmConfigPath(), "/home/op/.cfg/velmaren/alarms.conf");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    ::setenv("HOME", "/home/op", 1);
    // Once the XDG value is ignored, the path falls back to $HOME/.config.
    EXPECT_EQ(defaultAlarmConfigPath(), "/home/op/.config/velmaren/alarms.conf");
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vm::alarms
