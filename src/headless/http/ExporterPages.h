// What the exporter answers over HTTP: the metrics on /metrics, a page linking them on /, 404 for any other path
// and 405 for methods other than GET and HEAD; everything behind basic authentication when users are configured.
#pragma once

#include "headless/http/BasicAuth.h"
#include "headless/http/HttpMessage.h"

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

private:
    MetricsText metricsText_;
    BasicAuth auth_;
};

}  // namespace vm::headless
