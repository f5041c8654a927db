/*
 * Parses the head of an HTTP/1.x request from the bytes received so far into a RequestHead,
 * keeping no state between calls, so the caller can call it again each time more bytes arrive.
 * readRequestHead finds the blank line that ends the head and splits the lines. It then checks the
 * request line, reduces the target to a path and a query with pathOf, and reads only the four
 * headers it cares about. The result is Incomplete while the head is unfinished and within
 * kMaxRequestHead, Bad with an HTTP status and text, or Complete with the sizes of the head and
 * body so the caller can skip past both.
 */
#include "headless/http/RequestHead.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace vm::headless {
namespace {

// Token characters as HTTP defines them: letters, digits and the listed marks; the unsigned char
// cast keeps isalnum defined for bytes above 0x7f.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty token is refused, so an empty method or a header line beginning with ':' fails.
bool isToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isTokenChar(c)) return false;
    return true;
}

// Header names compare without regard to case; strings of different lengths fail at once.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Only spaces and tabs are stripped from a header value, at both ends.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A Bad head carries only the status and the text for the answer; headLength and bodyLength stay
// 0.
RequestHead bad(int status, std::string problem) {
    RequestHead head;
    head.state = RequestHead::State::Bad;
    head.badStatus = status;
    head.problem = std::move(problem);
    return head;
}

// The path of an origin-form ("/metrics?x") or absolute-form ("http://host/metrics") target; "*" stays "*".
std::optional<std::string> pathOf(std::string_view target) {
    if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos && target.front() != '/') {
        const std::size_t slash = target.find('/', scheme + 3);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // After that the target must be "*" or start with '/', and may hold no space, control byte or
    // DEL.
    if (target != "*" && (target.empty() || target.front() != '/')) return std::nullopt;
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    // Query and fragment are cut off here; the caller takes the query from the raw target.
    return std::string(target.substr(0, target.find_first_of("?#")));
}

}  // namespace

RequestHead readRequestHead(std::string_view received) {
    // Clients may end lines with a bare LF; a blank line either way ends the head.
    std::size_t end = std::string_view::npos, length = 0;
    // Each LF is tested for being followed by LF or CRLF: for "GET / HTTP/1.1\r\n\r\n" the first
    // LF is at 15 and CRLF follows, so end is 15 and length, the head's size with the blank line,
    // is 18.
    for (std::size_t at = received.find('\n'); at != std::string_view::npos; at = received.find('\n', at + 1)) {
        if (at + 1 < received.size() && received[at + 1] == '\n') { end = at; length = at + 2; break; }
        if (at + 2 < received.size() && received[at + 1] == '\r' && received[at + 2] == '\n') { end = at; length = at + 3; break; }
    }
    // Without a blank line the head stays Incomplete, the default state, until the bytes received
    // pass kMaxRequestHead; past that limit the caller gets 431 instead of being asked to wait for
    // more.
    if (end == std::string_view::npos) {
        if (received.size() > kMaxRequestHead) return bad(431, "Request head too large");
        return {};
    }
    // A finished head is measured with its blank line, so a head of exactly kMaxRequestHead bytes
    // passes.
    if (length > kMaxRequestHead) return bad(431, "Request head too large");

    std::vector<std::string_view> lines;
    // Lines are split on LF and a trailing CR is removed from each, so CRLF and bare LF endings
    // give the same lines; the last line has no LF because end points at its terminator.
    for (std::string_view rest = received.substr(0, end); !rest.empty();) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    }
    // Blank lines before the request line are allowed and skipped.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    if (first == lines.size()) return bad(400, "No request line");

    const std::string_view requestLine = lines[first];
    // The request line must hold exactly two spaces: a missing one or a third, doubled spaces
    // included, makes it malformed.
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = space1 == std::string_view::npos ? space1 : requestLine.find(' ', space1 + 1);
    if (space2 == std::string_view::npos || requestLine.find(' ', space2 + 1) != std::string_view::npos)
        return bad(400, "Malformed request line");
    const std::string_view method = requestLine.substr(0, space1);
    const std::string_view target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    const std::string_view version = requestLine.substr(space2 + 1);
    if (!isToken(method)) return bad(400, "Malformed method");
    // Only 1.0 and 1.1 are served; any other "HTTP/" version gets 505, and anything else gets a
    // plain 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        if (version.substr(0, 5) == "HTTP/") return bad(505, "HTTP version not supported");
        return bad(400, "Malformed request line");
    }
    const auto path = pathOf(target);
    if (!path) return bad(400, "Malformed request target");

    RequestHead head;
    head.request.method = std::string(method);
    head.request.path = *path;
    // The query runs from the first '?' to a following '#' or the end: "/m?a=1#f" gives "a=1"; a
    // target without '?' leaves the query untouched.
    if (const std::size_t q = target.find('?'); q != std::string_view::npos)
        head.request.query = std::string(target.substr(q + 1, target.find('#', q) == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : target.find('#', q) - q - 1));
    // Headers other than these four are skipped; a second Authorization is refused rather than
    // letting one of the two silently win.
    bool sawLength = false, sawAuthorization = false;
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        // Folded lines and names with spaces before the colon are refused, as smuggling hides in them.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return bad(400, "Malformed header line");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (sameNoCase(name, "Authorization")) {
            if (sawAuthorization) return bad(400, "Authorization given twice");
            sawAuthorization = true;
            head.request.authorization = std::string(value);
        } else if (sameNoCase(name, "Content-Length")) {
            // Content-Length must be all decimal digits that fit size_t: from_chars refuses a
            // sign, and the ptr check catches trailing characters. A repeat passes only with the
            // same value, so 5 and 5 pass while 5 and 6 fail.
            std::size_t n = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || (sawLength && n != head.bodyLength))
                return bad(400, "Malformed Content-Length");
            sawLength = true;
            head.bodyLength = n;
        } else if (sameNoCase(name, "X-Prometheus-Scrape-Timeout-Seconds")) {
            head.request.scrapeTimeout = std::string(value);
        } else if (sameNoCase(name, "Transfer-Encoding")) {
            // Any Transfer-Encoding header, chunked or not, ends parsing with 501, so a body is
            // only ever delimited by Content-Length.
            return bad(501, "Transfer-Encoding not supported");
        }
    }
    // The body size is checked only after all headers are read; headLength is set only on a
    // Complete head, where it marks the start of the body.
    if (head.bodyLength > kMaxRequestBody) return bad(413, "Request body too large");
    head.state = RequestHead::State::Complete;
    head.headLength = length;
    return head;
}

}  // namespace vm::headless
