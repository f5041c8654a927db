/*
 * Serves HTTP or HTTPS with one event thread and a pool of workers. The event thread waits on
 * epoll for three things: the listener, every connection still being read, and an eventfd that
 * tells it to stop. It accepts connections, runs the TLS handshake and reads until RequestHead
 * reports a complete or bad request. It then moves the connection out of `reading_` and into the
 * `ready_` deque. Workers take connections from `ready_`, call the handler, write the answer with
 * blocking calls, and then drop the connection, which closes it. An answer that comes after the
 * handler has returned goes back through the Lifeline to `answerLater`, and a worker writes it.
 */
#include "headless/http/HttpServer.h"

#include "headless/http/RequestHead.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>

namespace vm::headless {

// Owns its socket and TLS session. Destroying the Connection, by erasing it from `reading_` or
// letting its unique_ptr go, frees both.
struct HttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    bool handshaken = false;
    // Mirrors the epoll mask registered for `fd`, so that `advance` only calls EPOLL_CTL_MOD when
    // the mask really changes.
    std::uint32_t watching = EPOLLIN;
    // Set once at accept time and never extended by incoming data. `closeExpired` checks it only
    // while the connection is still in `reading_`.
    Clock::time_point deadline;
    std::string received;
    RequestHead head;
    // Also carries a deferred handler's answer once `answerLater` has stored it here.
    std::optional<HttpResponse> early;  // the answer to a bad request

    ~Connection() {
        if (ssl) SSL_free(ssl);
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// Serves three purposes: the epoll_wait timeout, the minimum gap between sweeps, and how long
// accepting stays paused after running out of descriptors.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

const char* reasonPhrase(int status) {
    static const std::map<int, const char*> phrases{
        {200, "OK"},          {400, "Bad Request"},           {401, "Unauthorized"},
        {404, "Not Found"},   {405, "Method Not Allowed"},    {413, "Content Too Large"},
        {431, "Request Header Fields Too Large"},             {500, "Internal Server Error"},
        {501, "Not Implemented"}, {505, "HTTP Version Not Supported"}};
    const auto it = phrases.find(status);
    // A status missing from the table, such as 418, is still sent, with "Unknown" as its phrase.
    return it == phrases.end() ? "Unknown" : it->second;
}

// Every answer closes the connection. Content-Length is the body's size even for HEAD, where
// `write` then leaves the body out.
std::string responseHead(const HttpResponse& response) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(response.body ? response.body->size() : 0) + "\r\n";
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

std::string socketError(int error) {
    switch (error) {
    case EADDRINUSE: return "address in use";
    case EACCES: return "permission denied";
    case EADDRNOTAVAIL: return "no such local address";
    default: return std::strerror(error);
    }
}

// For example, 1500 ms becomes {1 s, 500000 µs}.
timeval timevalOf(int ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

}  // namespace

// Shared by the server and every pending reply closure. `stop` clears `server` under `mutex`, so a
// late reply either finishes `answerLater` before `stop` goes on, or finds null and drops its
// connection.
struct HttpServer::Lifeline {
    std::mutex mutex;
    HttpServer* server = nullptr;
};

// Wraps a plain handler so that it replies before it returns; the worker then writes the answer
// itself.
HttpServer::HttpServer(Handler handler)
    : handler_([handler = std::move(handler)](const HttpRequest& request, Reply reply) { reply(handler(request)); }) {}

HttpServer::HttpServer(DeferringHandler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(const HttpServerOptions& options, std::string* error) {
    // Stopping first lets `start` be called again on a running server, with every descriptor and
    // thread reset.
    stop();
    options_ = options;
    const std::string where = options.listen.address + ":" + std::to_string(options.listen.port);
    // The TLS context is made before any socket, so a bad key or certificate fails without binding
    // the port.
    if (options.tls && !(tls_ = makeTlsContext(*options.tls, error))) return false;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.listen.port);
    const int on = 1;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // inet_pton with AF_INET accepts only a dotted IPv4 address. Any failing step in this chain
    // ends in the same error message.
    if (listenFd_ < 0 || ::inet_pton(AF_INET, options.listen.address.c_str(), &address.sin_addr) != 1 ||
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 1024) != 0) {
        // errno is saved before `stop`, whose close calls could overwrite it.
        const int why = errno;
        if (error) *error = "cannot listen on " + where + ": " + socketError(why);
        stop();
        return false;
    }
    // When port 0 was asked for, getsockname reports the port the system picked.
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);

    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Each epoll entry carries its descriptor, which is how `readEvents` tells the listener, the
    // wake fd and the connections apart.
    epoll_event listening{EPOLLIN, {.fd = listenFd_}};
    epoll_event wake{EPOLLIN, {.fd = wakeFd_}};
    if (epollFd_ < 0 || wakeFd_ < 0 || ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listening) != 0 ||
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
        if (error) *error = std::string("cannot serve: ") + std::strerror(errno);
        stop();
        return false;
    }
    // A client that goes away while its answer is written must cost that answer, not the process; OpenSSL
    // writes to the socket with write(), which would raise SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    stopping_ = false;
    // A new Lifeline per run means a reply left over from an earlier run still holds the old one,
    // whose `server` is null.
    lifeline_ = std::make_shared<Lifeline>();
    lifeline_->server = this;
    events_ = std::thread([this] { readEvents(); });
    // `std::max` guarantees at least one worker even when `workers` is zero or negative.
    for (int i = 0; i < std::max(1, options.workers); ++i) workers_.emplace_back([this] { answerRequests(); });
    return true;
}

// When nothing was started, the lifeline is null, the descriptors are -1 and no thread is
// joinable, so only the fields are reset. Otherwise, the lifeline is cleared first, then the
// workers are woken through `stopping_` and the event thread through the eventfd. `reading_` is
// cleared only after the joins, because the event thread owns it.
void HttpServer::stop() {
    if (lifeline_) {
        const std::lock_guard lock(lifeline_->mutex);
        lifeline_->server = nullptr;  // answers still to come close their connections
    }
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
    if (events_.joinable()) events_.join();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    lifeline_.reset();
    // Dropping these Connections closes their sockets, including requests queued but never
    // answered. Connections parked in a pending reply's Meeting live until that reply runs or is
    // destroyed.
    reading_.clear();
    ready_.clear();
    queued_ = 0;
    for (int* fd : {&listenFd_, &epollFd_, &wakeFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    tls_.reset();
    port_ = 0;
    acceptPaused_ = false;
}

void HttpServer::readEvents() {
    std::array<epoll_event, 64> events{};
    for (;;) {
        // The timeout lets `closeExpired` run about every interval even when no socket is active.
        // A count of -1 (for example on EINTR) skips the batch.
        const int count = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(kSweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            const int fd = events[static_cast<std::size_t>(i)].data.fd;
            // The eventfd is never read: the event thread simply returns, and `stop` joins it.
            if (fd == wakeFd_) return;
            if (fd == listenFd_) {
                acceptAll();
                continue;
            }
            // An event for a descriptor already closed earlier in the same batch, for example one
            // evicted by `acceptAll`, finds nothing and is ignored.
            const auto it = reading_.find(fd);
            if (it != reading_.end()) advance(*it->second);
        }
        closeExpired();
    }
}

// The listener is non-blocking, so this loop accepts until accept4 fails with EAGAIN. Errors other
// than those handled below also end the loop.
void HttpServer::acceptAll() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the listener stays readable, so stop watching it for a moment instead of
                // spinning on it.
                ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                acceptPaused_ = true;
                acceptResumes_ = Clock::now() + kSweepInterval;
            }
            return;
        }
        // The limit counts connections being read plus those handed to workers and not yet
        // answered.
        if (reading_.size() + queued_ >= options_.maxConnections) {
            // When every place is held by queued requests, there is nothing to evict, so the
            // newcomer is closed at once.
            if (reading_.empty()) {
                ::close(fd);  // every place taken by requests waiting for a worker: this one waits its turn outside
                continue;
            }
            // The one waiting longest for its request is the likeliest to be idle on purpose; a new scrape gets
            // its place.
            const auto oldest = std::min_element(reading_.begin(), reading_.end(), [](const auto& a, const auto& b) {
                return a.second->deadline < b.second->deadline;
            });
            close(oldest->first);
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // One deadline covers both the TLS handshake and the whole request.
        connection->deadline = Clock::now() + std::chrono::milliseconds(options_.requestTimeoutMs);
        if (tls_) {
            connection->ssl = SSL_new(tls_.get());
            if (!connection->ssl || SSL_set_fd(connection->ssl, fd) != 1) {
                ERR_clear_error();
                // On any of these failures, `connection` goes out of scope and its destructor
                // closes `fd`.
                continue;  // the connection closes as it goes out of scope
            }
            SSL_set_accept_state(connection->ssl);
        }
        epoll_event event{EPOLLIN, {.fd = fd}};
        if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) continue;
        reading_.emplace(fd, std::move(connection));
    }
}

// Takes what the connection has sent: the TLS handshake first, then the request up to its end.
void HttpServer::advance(Connection& c) {
    const auto watch = [&](std::uint32_t events) {
        if (c.watching == events) return;
        epoll_event event{events, {.fd = c.fd}};
        ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &event);
        c.watching = events;
    };
    // True when TLS wants the socket again; false when the connection is finished with.
    const auto tlsWaits = [&](int result) {
        const int why = SSL_get_error(c.ssl, result);
        ERR_clear_error();
        if (why == SSL_ERROR_WANT_READ) watch(EPOLLIN);
        else if (why == SSL_ERROR_WANT_WRITE) watch(EPOLLOUT);
        return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE;
    };
    if (c.ssl && !c.handshaken) {
        // Called again on each readiness event until it returns 1. Meanwhile `watch` follows
        // whichever direction the handshake needs.
        const int result = SSL_accept(c.ssl);
        if (result != 1) {
            if (!tlsWaits(result)) close(c.fd);  // no TLS client, or one that does not trust us
            return;
        }
        c.handshaken = true;
        // The handshake may have left the socket watched for EPOLLOUT. Reading then continues at
        // once, since the client may already have sent its request.
        watch(EPOLLIN);
    }
    std::array<char, 4096> buffer{};
    // Reads until the socket would block, because epoll may not report data that has already
    // arrived again.
    for (;;) {
        ssize_t n = 0;
        if (c.ssl) {
            n = SSL_read(c.ssl, buffer.data(), static_cast<int>(buffer.size()));
            if (n <= 0) {
                if (!tlsWaits(static_cast<int>(n))) close(c.fd);
                return;
            }
        } else {
            n = ::recv(c.fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // A recv result of 0 means the peer closed the connection, and any other error ends it
            // too.
            if (n <= 0) {
                close(c.fd);
                return;
            }
        }
        c.received.append(buffer.data(), static_cast<std::size_t>(n));
        // The head is parsed again from the start of `received` after each chunk until it is
        // Complete. After that, only the body's length is waited for.
        if (c.head.state != RequestHead::State::Complete) c.head = readRequestHead(c.received);
        if (c.head.state == RequestHead::State::Bad) c.early = textResponse(c.head.badStatus, c.head.problem + "\n");
        // Dispatch happens on a bad request at once, or on a complete one once the head and its
        // declared body (`headLength` + `bodyLength` bytes) have arrived.
        if (c.early ||
            (c.head.state == RequestHead::State::Complete && c.received.size() >= c.head.headLength + c.head.bodyLength)) {
            // Both `dispatch` and `close` remove `c` from `reading_`, which destroys or moves it,
            // so `c` must not be touched after either.
            dispatch(c.fd);
            return;
        }
    }
}

void HttpServer::dispatch(int fd) {
    const auto it = reading_.find(fd);
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    std::unique_ptr<Connection> connection = std::move(it->second);
    reading_.erase(it);
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back(std::move(connection));
    }
    // Counts against `maxConnections` in `acceptAll` until a worker has written the answer.
    ++queued_;
    work_.notify_one();
}

// Erasing destroys the Connection, and closing the last reference to the descriptor also removes
// it from epoll.
void HttpServer::close(int fd) { reading_.erase(fd); }

void HttpServer::closeExpired() {
    const Clock::time_point now = Clock::now();
    // Runs at most once per interval, however often `readEvents` calls it.
    if (now < nextSweep_) return;
    nextSweep_ = now + kSweepInterval;
    if (acceptPaused_ && now >= acceptResumes_) {
        epoll_event listening{EPOLLIN, {.fd = listenFd_}};
        ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listening);
        acceptPaused_ = false;
    }
    // Only connections still being read can expire here; those handed to workers are bounded by
    // the response timeout instead.
    std::erase_if(reading_, [now](const auto& entry) { return entry.second->deadline <= now; });
}

void HttpServer::answerRequests() {
    for (;;) {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            // On stop, workers leave even with requests still in `ready_`; `stop` then drops those
            // requests.
            if (stopping_) return;
            connection = std::move(ready_.front());
            ready_.pop_front();
        }
        // A deferred request is counted down later, when its answer comes back through
        // `answerLater` and a worker writes it here, so each dispatched connection is counted down
        // once.
        if (answer(connection)) --queued_;
    }
}

bool HttpServer::answer(std::unique_ptr<Connection>& connection) {
    // Set either by a bad request or by `answerLater`, so no handler runs for either.
    if (connection->early) {
        write(*connection, *connection->early);
        return true;
    }
    // The answer and the connection meet here, whichever comes second: the worker when the handler answered at
    // once, the replying thread otherwise.
    struct Meeting {
        std::mutex mutex;
        std::optional<HttpResponse> response;
        std::unique_ptr<Connection> connection;
    };
    const auto meeting = std::make_shared<Meeting>();
    // Holds only the Meeting and the Lifeline, never the server itself, so it can be called safely
    // after the worker has moved on or the server has stopped. A second call returns without
    // effect.
    const Reply reply = [meeting, lifeline = lifeline_](HttpResponse response) {
        std::unique_ptr<Connection> waiting;
        {
            const std::lock_guard lock(meeting->mutex);
            if (meeting->response) return;  // answered already
            meeting->response = response;
            waiting = std::move(meeting->connection);
        }
        // A null `waiting` means the worker still holds the connection; it will see `response`
        // under the lock and write it.
        if (!waiting) return;
        const std::lock_guard lock(lifeline->mutex);
        if (lifeline->server) lifeline->server->answerLater(std::move(waiting), std::move(response));
    };
    try {
        handler_(connection->head.request, reply);
    } catch (const std::exception&) {
        // A 500 reply is ignored if the handler had already replied before throwing.
        reply(textResponse(500, "Internal server error\n"));
    }
    // If the handler has not replied by the time this lock is taken, the connection is parked in
    // the Meeting. The later reply then takes it and sends it through `answerLater`.
    const std::lock_guard lock(meeting->mutex);
    if (!meeting->response) {
        meeting->connection = std::move(connection);
        return false;
    }
    write(*connection, *meeting->response);
    return true;
}

// The answer goes to a worker to be written, ahead of requests not yet begun.
void HttpServer::answerLater(std::unique_ptr<Connection> connection, HttpResponse response) {
    connection->early = std::move(response);
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        ready_.push_front(std::move(connection));
    }
    work_.notify_one();
}

void HttpServer::write(Connection& c, const HttpResponse& response) {
    // Blocking from here on, bounded by the response timeout: the answer goes out whole or not at all.
    ::fcntl(c.fd, F_SETFL, ::fcntl(c.fd, F_GETFL) & ~O_NONBLOCK);
    const timeval timeout = timevalOf(options_.responseTimeoutMs);
    ::setsockopt(c.fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const auto writeAll = [&c](const char* data, std::size_t size) {
        for (std::size_t done = 0; done < size;) {
            // The chunk is capped at INT_MAX because SSL_write takes an int length.
            const std::size_t chunk = std::min<std::size_t>(size - done, INT_MAX);
            ssize_t n = 0;
            if (c.ssl) {
                n = SSL_write(c.ssl, data + done, static_cast<int>(chunk));
                if (n <= 0) ERR_clear_error();
            } else {
                // MSG_NOSIGNAL keeps a plain-TCP write to a closed peer from raising SIGPIPE.
                n = ::send(c.fd, data + done, chunk, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
            }
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    const std::string head = responseHead(response);
    // A HEAD answer sends only the head, still carrying the body's Content-Length.
    const bool withBody = response.body && c.head.request.method != "HEAD";
    // After a failed or timed-out write nothing more is sent; the worker drops the connection,
    // which closes it.
    if (!writeAll(head.data(), head.size()) || (withBody && !writeAll(response.body->data(), response.body->size())))
        return;
    // Sends TLS close_notify, then a TCP FIN. The descriptor itself closes when the worker
    // destroys the Connection.
    if (c.ssl && SSL_shutdown(c.ssl) < 0) ERR_clear_error();
    ::shutdown(c.fd, SHUT_WR);
}

}  // namespace vm::headless
