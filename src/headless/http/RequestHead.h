// The head of an HTTP/1.x request read from the bytes received so far: complete, still incomplete, or bad with
// the status to answer. Only what the exporter's pages need is kept: method, path, query, Authorization and
// Prometheus's scrape timeout.
#pragma once

#include "headless/http/HttpMessage.h"

#include <cstddef>
#include <string_view>

namespace vm::headless {

inline constexpr std::size_t kMaxRequestHead = 8192;
inline constexpr std::size_t kMaxRequestBody = 65536;  // read and dropped; no page takes a body

struct RequestHead {
    enum class State { Incomplete, Complete, Bad };
    State state = State::Incomplete;
    HttpRequest request;
    std::size_t headLength = 0;  // up to and with the blank line
    std::size_t bodyLength = 0;  // Content-Length
    int badStatus = 0;           // 400, 413, 431, 501 or 505 when Bad
    std::string problem;         // for the answer's body when Bad
};

RequestHead readRequestHead(std::string_view received);

}  // namespace vm::headless
