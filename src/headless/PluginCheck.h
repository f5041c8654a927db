// velmaren-cli check in the monitoring plugins' conventions: thresholds as ranges ("1:", "~:10", "@0:3"), one
// status line with performance data per demodulator, and the exit statuses 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN.
#pragma once

#include "headless/Reading.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::headless {

enum PluginStatus : int { kPluginOk = 0, kPluginWarning = 1, kPluginCritical = 2, kPluginUnknown = 3 };

// A threshold range: a value outside start..end raises the alert, or one inside it when the range starts with '@'.
// "10" is 0..10, "10:" 10 and up, "~:10" anything up to 10.
struct PluginRange {
    std::optional<double> start = 0.0;  // none: no lower end ("~")
    std::optional<double> end;          // none: no upper end
    bool inside = false;
    std::string text;                   // as given, for the performance data
    bool alerts(double value) const;
};

// Nothing, with the reason, for text that is no range.
std::optional<PluginRange> parsePluginRange(const std::string& text, std::string* error);

struct CheckRequest {
    std::string name;           // the device's name for the status line; empty: none
    std::vector<int> channels;  // 1..4, ascending; empty: all four
    bool expectLocked = false;  // a switched-off channel counts as not locked
    // The link margin's defaults are the alarms file's: a warning below 1 dB, critical below 0 dB.
    std::optional<PluginRange> warningMargin = parsePluginRange("1:", nullptr);
    std::optional<PluginRange> criticalMargin = parsePluginRange("0:", nullptr);
    std::optional<PluginRange> warningCn, criticalCn;
};

struct CheckResult {
    int status = kPluginUnknown;
    std::string line;  // without the line break
};

CheckResult evaluateCheck(const CheckRequest& request, const StatusReading& reading);
// The UNKNOWN line for a check that could not be made ("no answer from 127.0.0.2:56922 within 300 ms").
CheckResult uncheckable(const std::string& reason);

}  // namespace vm::headless
