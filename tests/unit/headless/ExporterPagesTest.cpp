// The exporter's HTTP side without a socket: request heads as clients send them, and what each path, method and
// password gets.
#include "headless/http/ExporterPages.h"
#include "headless/http/RequestHead.h"

#include <gtest/gtest.h>

namespace vm::headless {
namespace {

using State = RequestHead::State;

TEST(RequestHead, ReadsWhatClientsSendAndRefusesTheRest) {
    // Each case is the raw bytes a client sent, plus the state and the HTTP status the reader must
    // report; method and path are checked only for complete heads.
    const struct {
        std::string bytes;
        State state;
        int badStatus;
        const char* method;
        const char* path;
    } cases[] = {
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n", State::Complete, 0, "GET", "/metrics"},
        {"HEAD /metrics?name[]=up HTTP/1.0\r\n\r\n", State::Complete, 0, "HEAD", "/metrics"},
        {"GET http://127.0.0.1:9820/metrics HTTP/1.1\r\n\r\n", State::Complete, 0, "GET", "/metrics"},
        {"GET / HTTP/1.1\n\n", State::Complete, 0, "GET", "/"},
        {"\r\nPOST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n", State::Complete, 0, "POST", "/metrics"},
        {"GET /metrics HTTP/1.1\r\nHost: x\r\n", State::Incomplete, 0, "", ""},
        {"GET /metrics HTTP/1.1\r\n\r", State::Incomplete, 0, "", ""},
        {"", State::Incomplete, 0, "", ""},
        {"GET /metrics\r\n\r\n", State::Bad, 400, "", ""},
        {"GET  /metrics HTTP/1.1\r\n\r\n", State::Bad, 400, "", ""},
        {"GET metrics HTTP/1.1\r\n\r\n", State::Bad, 400, "", ""},
        {"G(T /metrics HTTP/1.1\r\n\r\n", State::Bad, 400, "", ""},
        {"GET /metrics HTTP/2.0\r\n\r\n", State::Bad, 505, "", ""},
        {"GET /metrics HTTP/1.1\r\nHost x\r\n\r\n", State::Bad, 400, "", ""},
        {"GET /metrics HTTP/1.1\r\nHost : x\r\n\r\n", State::Bad, 400, "", ""},
        {"GET /metrics HTTP/1.1\r\nA: b\r\n folded\r\n\r\n", State::Bad, 400, "", ""},
        {"GET /metrics HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", State::Bad, 400, "", ""},
        {"GET /metrics HTTP/1.1\r\nContent-Length: -1\r\n\r\n", State::Bad, 400, "", ""},
        {"POST /metrics HTTP/1.1\r\nContent-Length: 70000\r\n\r\n", State::Bad, 413, "", ""},
        {"POST /metrics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", State::Bad, 501, "", ""},
        {"GET /metrics HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n", State::Bad, 431, "", ""},
        {"GET /metrics HTTP/1.1\r\nX: " + std::string(9000, 'a'), State::Bad, 431, "", ""},
    };
    // Taken together, the cases show what the reader accepts and refuses. A query string and an
    // absolute-form target both reduce to the path, bare LF line ends and one leading empty line
    // are accepted, and a head stays Incomplete until its ending blank line arrives. Refused heads
    // carry their own status: 505 for the version, 413 for a large body, 501 for chunked, 431 for
    // an oversized header even before the head ends, and 400 for the rest.
    for (const auto& c : cases) {
        const RequestHead head = readRequestHead(c.bytes);
        EXPECT_EQ(head.state, c.state) << c.bytes.substr(0, 60);
        EXPECT_EQ(head.badStatus, c.badStatus) << c.bytes.substr(0, 60);
        // Bad and Incomplete heads carry no request worth comparing.
        if (c.state != State::Complete) continue;
        EXPECT_EQ(head.request.method, c.method);
        EXPECT_EQ(head.request.path, c.path);
    }
}

// Header names match whatever their case, and values lose surrounding spaces. headLength stops at
// the blank line, so here the 3 body bytes are the only ones beyond it.
TEST(RequestHead, KeepsAuthorizationAndTheBodyLength) {
    const std::string bytes = "POST / HTTP/1.1\r\nauthorization:  Basic YTpi \r\nContent-Length: 3\r\n\r\nabc";
    const RequestHead head = readRequestHead(bytes);
    ASSERT_EQ(head.state, State::Complete);
    EXPECT_EQ(head.request.authorization, "Basic YTpi");
    EXPECT_EQ(head.bodyLength, 3u);
    EXPECT_EQ(head.headLength, bytes.size() - 3);
}

// "s3cret" for alice, made with cost 4 so that the tests stay quick.
const char* const kAliceHash = "$2b$04$PdRjWzVuNtK/qbxwsrT95OcLADvfHHgfYQVyDMZOqNg6/MoEOCy8.";

TEST(ExporterPages, PathsMethodsAndPasswords) {
    // Both pages objects share this callback, which hands out the metrics text as a shared
    // immutable string.
    const auto metricsText = [] { return std::make_shared<const std::string>("velmaren_device_up{device=\"a\"} 1\n"); };
    // An empty BasicAuth asks for no password; the guarded one knows only alice, with the hash
    // above.
    const ExporterPages open(metricsText, BasicAuth());
    const ExporterPages guarded(metricsText, BasicAuth(std::map<std::string, std::string>{{"alice", kAliceHash}}));
    const std::string alice = "Basic YWxpY2U6czNjcmV0";       // alice:s3cret
    const std::string wrong = "Basic YWxpY2U6c2VjcmV0";       // alice:secret
    const struct {
        const ExporterPages& pages;
        const char* method;
        const char* path;
        std::string authorization;
        int status;
        const char* contentType;
    } cases[] = {
        {open, "GET", "/metrics", "", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {open, "HEAD", "/metrics", "", 200, "text/plain; version=0.0.4; charset=utf-8"},
        {open, "GET", "/", "", 200, "text/html; charset=utf-8"},
        {open, "GET", "/metricsx", "", 404, "text/plain; charset=utf-8"},
        {open, "GET", "/metrics/", "", 404, "text/plain; charset=utf-8"},
        {open, "GET", "*", "", 404, "text/plain; charset=utf-8"},
        {open, "POST", "/metrics", "", 405, "text/plain; charset=utf-8"},
        {open, "DELETE", "/", "", 405, "text/plain; charset=utf-8"},
        {open, "POST", "/nowhere", "", 404, "text/plain; charset=utf-8"},
        {guarded, "GET", "/metrics", alice, 200, "text/plain; version=0.0.4; charset=utf-8"},
        {guarded, "GET", "/metrics", wrong, 401, "text/plain; charset=utf-8"},
        {guarded, "GET", "/metrics", "", 401, "text/plain; charset=utf-8"},
        {guarded, "GET", "/", "Basic Ym9iOnMzY3JldA==", 401, "text/plain; charset=utf-8"},  // bob:s3cret
        {guarded, "GET", "/nowhere", "", 401, "text/plain; charset=utf-8"},  // no path is told to strangers
    };
    for (const auto& c : cases) {
        // answer takes method, path and Authorization value and builds the whole response, so
        // routing and passwords are tested without a socket.
        const HttpResponse r = c.pages.answer({c.method, c.path, c.authorization});
        const std::string what = std::string(c.method) + " " + c.path + " " + c.authorization;
        EXPECT_EQ(r.status, c.status) << what;
        EXPECT_EQ(r.contentType, c.contentType) << what;
        ASSERT_TRUE(r.body) << what;
        // Gives the first header of that name, or an empty string when absent, so a missing header
        // equals an empty expectation.
        const auto header = [&](const std::string& name) {
            for (const auto& [n, v] : r.headers) if (n == name) return v;
            return std::string();
        };
        // Only a 405 carries Allow, naming the two methods the pages accept; only a 401 carries a
        // Basic challenge.
        EXPECT_EQ(header("Allow"), c.status == 405 ? "GET, HEAD" : "") << what;
        EXPECT_EQ(header("WWW-Authenticate").rfind("Basic realm=", 0) == 0, c.status == 401) << what;
        const bool home = std::string(c.path) == "/";
        if (c.status == 200) {
            // A 200 on / must be the HTML page linking to metrics by a relative href, and a 200 on
            // /metrics must be the metrics text itself.
            EXPECT_NE(r.body->find(home ? "href=\"metrics\"" : "velmaren_device_up"), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace vm::headless
