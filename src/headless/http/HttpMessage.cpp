/*
 * Builds a response with the given status, the default plain-text content type and `text` as its
 * shared body.
 */
#include "headless/http/HttpMessage.h"

namespace vm::headless {

HttpResponse textResponse(int status, std::string text) {
    HttpResponse response;
    response.status = status;
    response.body = std::make_shared<const std::string>(std::move(text));
    return response;
}

}  // namespace vm::headless
