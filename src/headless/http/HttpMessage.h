// An HTTP request and its answer as the exporter's pages see them, apart from the server that carries them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vm::headless {

struct HttpRequest {
    std::string method;         // "GET", "HEAD", ...
    std::string path;           // without the query string
    std::string authorization;  // the Authorization header; empty when there is none
    std::string query{};        // after '?', as sent (percent-encoded); empty when there is none
    std::string scrapeTimeout{};  // X-Prometheus-Scrape-Timeout-Seconds, as sent
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;  // beyond Content-Type and Content-Length
    // Shared, so that many scrapes of one rendering send the same text without copying it.
    std::shared_ptr<const std::string> body;
};

HttpResponse textResponse(int status, std::string text);

}  // namespace vm::headless
