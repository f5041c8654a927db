/*
 * Renders collected metric families as Prometheus text: for each family with series, a HELP and a
 * TYPE line, then its samples. Counters, gauges and untyped metrics give one line each. Summaries
 * give one line per quantile plus _sum and _count, and histograms give one line per bucket plus
 * _sum and _count. All values pass through sampleValue and all label values through
 * escapedLabelValue, and both are also offered to other callers.
 */
#include "headless/metrics/TextExposition.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vm::headless {
namespace {

using prometheus::ClientMetric;
using prometheus::MetricType;

// Untyped, and any value not listed, falls through to "untyped".
const char* typeName(MetricType type) {
    switch (type) {
    case MetricType::Counter: return "counter";
    case MetricType::Gauge: return "gauge";
    case MetricType::Summary: return "summary";
    case MetricType::Histogram: return "histogram";
    case MetricType::Untyped: break;
    }
    return "untyped";
}

// HELP text escapes only backslash and newline; quotes stay as they are.
std::string escapedHelp(const std::string& help) {
    std::string out;
    out.reserve(help.size());
    for (char c : help) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

void appendLabels(std::string& out, const std::vector<ClientMetric::Label>& labels, const char* extraName = nullptr,
                  const std::string& extraValue = {}) {
    if (labels.empty() && !extraName) return;
    out += '{';
    bool first = true;
    for (const ClientMetric::Label& label : labels) {
        if (!first) out += ',';
        first = false;
        out += label.name;
        out += "=\"";
        out += escapedLabelValue(label.value);
        out += '"';
    }
    if (extraName) {
        if (!first) out += ',';
        out += extraName;
        out += "=\"";
        out += escapedLabelValue(extraValue);
        out += '"';
    }
    out += '}';
}

// A timestamp_ms of 0 means no timestamp is written after the value.
void appendSample(std::string& out, const std::string& name, const char* suffix, const ClientMetric& metric,
                  double value, const char* extraName = nullptr, const std::string& extraValue = {}) {
    out += name;
    out += suffix;
    appendLabels(out, metric.label, extraName, extraValue);
    out += ' ';
    out += sampleValue(value);
    if (metric.timestamp_ms != 0) {
        out += ' ';
        out += std::to_string(metric.timestamp_ms);
    }
    out += '\n';
}

void appendMetric(std::string& out, const prometheus::MetricFamily& family, const ClientMetric& m) {
    const std::string& name = family.name;
    switch (family.type) {
    case MetricType::Counter: appendSample(out, name, "", m, m.counter.value); break;
    case MetricType::Gauge: appendSample(out, name, "", m, m.gauge.value); break;
    case MetricType::Untyped: appendSample(out, name, "", m, m.untyped.value); break;
    case MetricType::Summary:
        for (const ClientMetric::Quantile& q : m.summary.quantile)
            appendSample(out, name, "", m, q.value, "quantile", sampleValue(q.quantile));
        appendSample(out, name, "_sum", m, m.summary.sample_sum);
        appendSample(out, name, "_count", m, static_cast<double>(m.summary.sample_count));
        break;
    case MetricType::Histogram: {
        bool hasInf = false;
        for (const ClientMetric::Bucket& b : m.histogram.bucket) {
            // A bucket whose bound is already infinite counts as the +Inf bucket, so that bucket
            // is not written a second time.
            hasInf = hasInf || std::isinf(b.upper_bound);
            appendSample(out, name, "_bucket", m, static_cast<double>(b.cumulative_count), "le",
                         sampleValue(b.upper_bound));
        }
        // The format requires the +Inf bucket; it holds every sample.
        if (!hasInf)
            appendSample(out, name, "_bucket", m, static_cast<double>(m.histogram.sample_count), "le", "+Inf");
        appendSample(out, name, "_sum", m, m.histogram.sample_sum);
        appendSample(out, name, "_count", m, static_cast<double>(m.histogram.sample_count));
        break;
    }
    }
}

}  // namespace

// NaN and the infinities get the spellings the format uses. Other values get std::to_chars'
// shortest round-trip form, independent of locale: 0.1 gives "0.1", and 1e21 gives "1e+21". If
// to_chars reports an error, "NaN" is written.
std::string sampleValue(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "NaN";
}

// Unlike HELP text, label values also escape the double quote, because they sit between quotes:
// a"b becomes a\"b.
std::string escapedLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Families keep the order given, and series keep their order within each family. The result is
// empty when no family has a series; otherwise every line, the last included, ends in a newline.
std::string exposition(const std::vector<prometheus::MetricFamily>& families) {
    std::string out;
    for (const prometheus::MetricFamily& family : families) {
        // A family with no series says nothing; its HELP and TYPE alone would only be noise.
        if (family.metric.empty()) continue;
        out += "# HELP " + family.name + " " + escapedHelp(family.help) + "\n";
        out += "# TYPE " + family.name + " " + typeName(family.type) + "\n";
        for (const ClientMetric& metric : family.metric) appendMetric(out, family, metric);
    }
    return out;
}

}  // namespace vm::headless
