/*
 * Sends each request either to the probe page or to the fixed pages. `answer` handles the fixed
 * pages in a set order: it checks authentication first, then the path, then the method, and only
 * then builds the metrics text or the home page.
 */
#include "headless/http/ExporterPages.h"

#include "headless/metrics/TextExposition.h"

namespace vm::headless {
namespace {

const char* const kHomePage =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>velmaren-exporter</title></head>\n"
    "<body>\n"
    "<h1>velmaren-exporter</h1>\n"
    "<p>Readings of the rack devices for Prometheus: <a href=\"metrics\">/metrics</a>; one device read at scrape "
    "time: /probe?target=ADDR:PORT or a device's name</p>\n"
    "</body>\n"
    "</html>\n";

}  // namespace

void ExporterPages::serve(const HttpRequest& request, const ProbePage::Reply& reply) const {
    // Authentication is part of this condition, so an unauthorized /probe falls through to
    // `answer`, which sends the 401 and its challenge. With no probe page set, /probe also reaches
    // `answer` and gets a 404.
    if (probes_ && request.path == "/probe" && auth_.allows(request.authorization)) return probes_->answer(request, reply);
    reply(answer(request));
}

HttpResponse ExporterPages::answer(const HttpRequest& request) const {
    if (!auth_.allows(request.authorization)) {
        HttpResponse response = textResponse(401, "Unauthorized\n");
        response.headers.emplace_back("WWW-Authenticate", "Basic realm=\"velmaren-exporter\", charset=\"UTF-8\"");
        return response;
    }
    const bool metrics = request.path == "/metrics";
    // The path is checked before the method, so POST /other gets a 404, not a 405.
    if (!metrics && request.path != "/") return textResponse(404, "Not found: try /metrics\n");
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse response = textResponse(405, "Method not allowed: use GET or HEAD\n");
        response.headers.emplace_back("Allow", "GET, HEAD");
        return response;
    }
    HttpResponse response;
    if (metrics) {
        response.contentType = kExpositionContentType;
        // `metricsText_` returns a shared rendering, so concurrent scrapes send the same string
        // without copying it.
        response.body = metricsText_();
    } else {
        response.contentType = "text/html; charset=utf-8";
        response.body = std::make_shared<const std::string>(kHomePage);
    }
    return response;
}

}  // namespace vm::headless
