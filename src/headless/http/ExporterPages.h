// What the exporter answers over HTTP: the metrics on /metrics, a device read at scrape time on /probe, a page
// linking them on /, 404 for any other path and 405 for methods other than GET and HEAD; everything behind basic
// authentication when users are configured.
#pragma once

#include "headless/http/BasicAuth.h"
#include "headless/http/HttpMessage.h"
#include "headless/http/ProbePage.h"

#include <functional>
#include <memory>
#include <string>

namespace vm::headless {

class ExporterPages {
public:
    using MetricsText = std::function<std::shared_ptr<const std::string>()>;

    // `metricsText` and `auth` are used from the server's worker threads at once.
    ExporterPages(MetricsText metricsText, BasicAuth auth) : metricsText_(std::move(metricsText)), auth_(std::move(auth)) {}

    HttpResponse answer(const HttpRequest& request) const;
    // Every page, /probe included when `probes` is set (which answers once its device has).
    void serve(const HttpRequest& request, const ProbePage::Reply& reply) const;
    void setProbes(const ProbePage* probes) { probes_ = probes; }

private:
    MetricsText metricsText_;
    BasicAuth auth_;
    const ProbePage* probes_ = nullptr;
};

}  // namespace vm::headless
