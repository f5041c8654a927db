// The driver's commands for the signal history and event log windows.
#pragma once

#include <optional>
#include <string>

namespace vm::widgets {

class HistoryFeature;

// The answer line, or none when `command` is not one of:
//   open history|events            the View menu entry
//   events [all|device|1..4]       the event log's rows as shown, newest first (after choosing the filter)
//   history                        samples per channel, points drawn, shaded lost-lock and no-answer periods
//   export                         "Export CSV..." (the file name comes from `answer PATH`)
//   shot history|events FILE.png   a picture of the window
std::optional<std::string> historyCommand(HistoryFeature& feature, const std::string& command,
                                          const std::string& rest);

}  // namespace vm::widgets
