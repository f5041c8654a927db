/*
 * Answers /probe requests. It takes the target from the query string, resolves it through the
 * allow-list in `targets_`, and starts the device read with a budget taken from the scrape-timeout
 * header. When the read finishes, its callback renders that one result into exposition text in a
 * fresh registry and passes it to `reply`. The helpers decode percent-escapes strictly, rejecting
 * truncated or non-hex escapes.
 */
#include "headless/http/ProbePage.h"

#include "headless/metrics/ExporterMetrics.h"
#include "headless/metrics/TextExposition.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vm::headless {
namespace {

// Returns -1 for any character that is not a hex digit, which makes the caller reject the escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' becomes a space as in form encoding, so "a%2Fb+c" gives "a/b c". A truncated escape fails:
// for "%4", i + 2 = 2 is not below the size 2, so the result is nothing.
std::optional<std::string> percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> queryValue(const std::string& query, const std::string& name) {
    std::optional<std::string> found;
    // `<=` lets an empty query, or a trailing '&', still produce one empty item, which matches no
    // name.
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t amp = query.find('&', start);
        const std::string item = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const std::size_t eq = item.find('=');
        // The name is compared after decoding, so "tar%67et=x" matches "target". An item whose
        // name cannot be decoded matches nothing and is skipped.
        if (percentDecoded(item.substr(0, eq)) == name) {
            // "target=a&target=b" and a bare "target" both give nothing.
            if (found || eq == std::string::npos) return std::nullopt;
            found = percentDecoded(item.substr(eq + 1));
            if (!found) return std::nullopt;
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return found;
}

std::string probeText(const DeviceConfig& device, const PollResult& result, double durationSeconds) {
    prometheus::Registry registry;
    // Each probe builds its own registry holding only this one device.
    ExporterMetrics metrics(registry, {device});
    prometheus::BuildGauge()
        .Name("velmaren_probe_success")
        .Help("1 when the device answered the probe's status read")
        .Register(registry)
        .Add({})
        .Set(result.reading ? 1 : 0);
    prometheus::BuildGauge()
        .Name("velmaren_probe_duration_seconds")
        .Help("Time from the scrape's request to the device's answer or the probe's last timeout")
        .Register(registry)
        .Add({})
        .Set(durationSeconds);
    // The index is set to 0 to fit the single-device list the metrics were built with.
    PollResult only = result;
    only.index = 0;
    metrics.record(only);
    // What only a polling exporter has (cycles, failure counts over time, discarded datagrams) would read as
    // zeros here; the probe's own two series say how the read went.
    std::vector<prometheus::MetricFamily> families = registry.Collect();
    std::erase_if(families, [](const prometheus::MetricFamily& f) {
        return f.name == "velmaren_poll_cycle_seconds" || f.name == "velmaren_poll_duration_seconds" ||
               f.name == "velmaren_poll_failures_total" || f.name == "velmaren_replies_discarded_total";
    });
    return exposition(families);
}

void ProbePage::answer(const HttpRequest& request, const Reply& reply) const {
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse response = textResponse(405, "Method not allowed: use GET or HEAD\n");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return reply(response);
    }
    const std::optional<std::string> target = queryValue(request.query, "target");
    // An absent, doubled or malformed target gives nothing, and so does an empty one; each gets
    // this 400.
    if (!target || target->empty()) return reply(textResponse(400, "Give one target: /probe?target=ADDR:PORT or a device's name\n"));
    std::string error;
    const std::optional<DeviceConfig> device = targets_.resolve(*target, &error);
    if (!device) return reply(textResponse(400, error + "\n"));
    // The clock starts before the read, so the duration covers the whole wait for the device.
    const auto started = std::chrono::steady_clock::now();
    // The callback keeps copies of `reply` and the device because it may run on another thread
    // after `answer` has returned. A HEAD request still gets the rendered body here; the server
    // leaves it out when writing.
    read_(*device, probeBudget(request.scrapeTimeout), [reply, device = *device, started](const PollResult& result) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        HttpResponse response;
        response.contentType = kExpositionContentType;
        response.body = std::make_shared<const std::string>(probeText(device, result, seconds));
        reply(response);
    });
}

}  // namespace vm::headless
