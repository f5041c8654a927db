// The exposition text: numbers that read back as the very same double, escaping, and the same series and values
// as prometheus-cpp's own serializer writes for one registry.
#include "headless/metrics/TextExposition.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/summary.h>
#include <prometheus/text_serializer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>

namespace vm::headless {
namespace {

// strtod, as Prometheus's parser reads a value; it takes "NaN", "+Inf" and "-Inf" too.
double readBack(const std::string& text) {
    // The whole text must be consumed: anything left after the number fails the test, so strtod
    // cannot stop early unnoticed.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << text;
    return value;
}

TEST(TextExposition, EveryValueReadsBackAsTheSameDouble) {
    const double values[] = {8.8, 88 / 10.0, 0.1, 1e-7, 1.430511474609375e-06, -65, 0, -0.0, 1.5e-05, 12345678901234567.0,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // memcmp compares bit patterns. -0.0 must come back negative and every last bit must match,
    // which == on doubles would not catch for -0.0.
    for (const double value : values) {
        const std::string text = sampleValue(value);
        const double back = readBack(text);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value << " written as " << text;
    }
    // NaN is only checked to read back as a NaN, not bit for bit.
    EXPECT_TRUE(std::isnan(readBack(sampleValue(std::numeric_limits<double>::quiet_NaN()))));
    // The shortest form: no digit that is only there because of the binary representation.
    EXPECT_EQ(sampleValue(8.8), "8.8");
    EXPECT_EQ(sampleValue(-65), "-65");
    EXPECT_EQ(sampleValue(std::numeric_limits<double>::infinity()), "+Inf");
    EXPECT_EQ(sampleValue(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(TextExposition, LabelValuesAndHelpAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Ch \"1\"", "Ch \\\"1\\\""},
        {"C:\\rack", "C:\\\\rack"},
        {"two\nlines", "two\\nlines"},
        {"\\\"\n", "\\\\\\\"\\n"},
        {"ümlaut 1/2", "ümlaut 1/2"},
    };
    // Backslash, double quote and newline are escaped. A slash and non-ASCII bytes pass unchanged.
    for (const auto& [raw, escaped] : cases) EXPECT_EQ(escapedLabelValue(raw), escaped) << raw;

    prometheus::Registry registry;
    // HELP text escapes backslash and newline but leaves quotes as they are, while a label value
    // escapes the quote too; the expected text shows both.
    prometheus::BuildGauge().Name("g").Help("a \"quoted\" \\ help\nline").Register(registry).Add({{"name", "a\"b"}}).Set(1);
    EXPECT_EQ(exposition(registry.Collect()),
              "# HELP g a \"quoted\" \\\\ help\\nline\n# TYPE g gauge\ng{name=\"a\\\"b\"} 1\n");
}

// Sample lines as name{labels} -> value, for comparing two texts of one registry.
std::map<std::string, double> samples(const std::string& text) {
    std::map<std::string, double> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The value follows the last space. Splitting there keeps any spaces inside label values
        // in the key.
        const std::size_t space = line.rfind(' ');
        // Keyed by the series text, so two writers that order series differently still compare
        // equal.
        out[line.substr(0, space)] = readBack(line.substr(space + 1));
    }
    return out;
}

// Both writers get the same Collect() result, and the check compares series and values, not
// layout. The text alone is also checked for TYPE lines, the +Inf bucket and empty families.
TEST(TextExposition, SameSeriesAndValuesAsPrometheusCppWrites) {
    prometheus::Registry registry;
    auto& gauges = prometheus::BuildGauge().Name("velmaren_g").Help("gauge").Register(registry);
    gauges.Add({{"device", "rack\"1\""}, {"channel", "1"}}).Set(88 / 10.0);
    gauges.Add({{"device", "rack2"}}).Set(-65);
    prometheus::BuildCounter().Name("velmaren_c_total").Help("counter").Register(registry).Add({}).Increment(3);
    auto& histogram = prometheus::BuildHistogram().Name("velmaren_h").Help("histogram").Register(registry)
                          .Add({{"device", "x"}}, prometheus::Histogram::BucketBoundaries{0.1, 0.5, 2.5});
    for (const double v : {0.05, 0.3, 0.3, 7.0}) histogram.Observe(v);
    auto& summary = prometheus::BuildSummary().Name("velmaren_s").Help("summary").Register(registry)
                        .Add({}, prometheus::Summary::Quantiles{{0.5, 0.05}, {0.9, 0.01}});
    for (const double v : {1.0, 2.0, 3.0}) summary.Observe(v);
    prometheus::BuildGauge().Name("velmaren_empty").Help("no series").Register(registry);

    const auto families = registry.Collect();
    const std::string ours = exposition(families);
    const auto theirs = samples(prometheus::TextSerializer().Serialize(families));
    EXPECT_EQ(samples(ours), theirs);
    EXPECT_EQ(theirs.size(), 13u);  // 2 gauges, 1 counter, 4 buckets + sum + count, 2 quantiles + sum + count
    EXPECT_NE(ours.find("# TYPE velmaren_h histogram\n"), std::string::npos);
    EXPECT_NE(ours.find("velmaren_h_bucket{device=\"x\",le=\"+Inf\"} 4\n"), std::string::npos);
    // A family with no series writes nothing at all, not even HELP or TYPE lines.
    EXPECT_EQ(ours.find("velmaren_empty"), std::string::npos);
}

}  // namespace
}  // namespace vm::headless
