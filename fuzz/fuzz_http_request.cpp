// HTTP requests as any client of the exporter may send them: the request head is complete, incomplete or bad with
// a status, never longer than what was received, and no prefix of a complete head is complete already; the
// Authorization header's credentials decode or are refused.
#include "FuzzCommon.h"

#include "headless/http/BasicAuth.h"
#include "headless/http/RequestHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vm::headless;
    const std::string received(reinterpret_cast<const char*>(data), size);
    const RequestHead head = readRequestHead(received);
    vm::fuzz::check(head.headLength <= received.size(), "the head is longer than what was received");
    switch (head.state) {
    case RequestHead::State::Complete:
        vm::fuzz::check(head.headLength > 0 && head.headLength <= kMaxRequestHead, "a complete head of no length");
        vm::fuzz::check(head.bodyLength <= kMaxRequestBody, "a body larger than the server reads");
        vm::fuzz::check(readRequestHead(std::string_view(received).substr(0, head.headLength - 1)).state !=
                            RequestHead::State::Complete,
                        "a head is complete before its blank line");
        break;
    case RequestHead::State::Bad: {
        const int s = head.badStatus;
        vm::fuzz::check(s == 400 || s == 413 || s == 431 || s == 501 || s == 505, "a bad request without its status");
        break;
    }
    case RequestHead::State::Incomplete:
        vm::fuzz::check(received.size() <= kMaxRequestHead, "more than a head's size still incomplete");
        break;
    }
    if (const auto credentials = basicCredentials(received))
        vm::fuzz::check(credentials->first.find(':') == std::string::npos, "a user name holding the separator");
    return 0;
}
