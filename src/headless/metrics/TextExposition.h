// Prometheus's text exposition format (version 0.0.4) written from a registry's collected families, with every
// number in the shortest form that reads back as the same double.
#pragma once

#include <prometheus/metric_family.h>

#include <string>
#include <vector>

namespace vm::headless {

inline constexpr const char* kExpositionContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string exposition(const std::vector<prometheus::MetricFamily>& families);

// One sample value: "NaN", "+Inf", "-Inf", or the shortest decimal text that parses back to `value`.
std::string sampleValue(double value);
// A label value between its quotes: backslash, double quote and newline escaped.
std::string escapedLabelValue(const std::string& value);

}  // namespace vm::headless
