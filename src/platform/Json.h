// JSON text helpers shared by every program that writes JSON (the driver's answers, event logs, the headless tools).
#pragma once

#include <string>

namespace vm {

// `text` (UTF-8) as a quoted JSON string: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text);

}  // namespace vm
