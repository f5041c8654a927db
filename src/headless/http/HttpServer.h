// The exporter's HTTP(S) server: one thread reads requests from every connection at once, without blocking, so
// idle or slow clients cost a file descriptor each and never a worker; workers only answer complete requests.
#pragma once

#include "headless/ExporterConfig.h"
#include "headless/http/HttpMessage.h"
#include "headless/http/TlsContext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vm::headless {

struct HttpServerOptions {
    HostPort listen;
    std::optional<TlsFiles> tls;
    int workers = 16;                 // answering and writing back; password checks take their time here
    int requestTimeoutMs = 5000;      // from the connection to a complete request, TLS handshake included
    int responseTimeoutMs = 10000;    // for the client to take the answer
    // Connections being read or answered at once; beyond this the one waiting longest for its request is closed.
    std::size_t maxConnections = 4096;
};

class HttpServer {
public:
    // Called from the workers, several at once.
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Takes the answer once, from any thread, also after the handler has returned.
    using Reply = std::function<void(HttpResponse)>;
    // A handler that may answer later: the worker goes on to other requests meanwhile, so a page that waits for a
    // device holds a connection, not a worker.
    using DeferringHandler = std::function<void(const HttpRequest&, Reply)>;

    explicit HttpServer(Handler handler);
    explicit HttpServer(DeferringHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens and starts the threads; false with a one-line reason ("cannot listen on 127.0.0.1:9820: address in
    // use", "cannot use the key key.pem: ...") otherwise.
    bool start(const HttpServerOptions& options, std::string* error);
    void stop();
    // The port listened on (the one the system chose for port 0); 0 when not listening.
    std::uint16_t port() const { return port_; }

private:
    struct Connection;
    struct Lifeline;  // lets a late answer find the server, or learn that it has stopped
    using Clock = std::chrono::steady_clock;

    void readEvents();
    void acceptAll();
    void advance(Connection& connection);
    void dispatch(int fd);
    void close(int fd);
    void closeExpired();
    void answerRequests();
    // False when the handler answers later.
    bool answer(std::unique_ptr<Connection>& connection);
    void write(Connection& connection, const HttpResponse& response);
    void answerLater(std::unique_ptr<Connection> connection, HttpResponse response);

    DeferringHandler handler_;
    std::shared_ptr<Lifeline> lifeline_;
    HttpServerOptions options_;
    TlsContext tls_;
    int listenFd_ = -1, epollFd_ = -1, wakeFd_ = -1;
    std::uint16_t port_ = 0;
    bool acceptPaused_ = false;
    Clock::time_point acceptResumes_{}, nextSweep_{};
    std::unordered_map<int, std::unique_ptr<Connection>> reading_;  // owned by the event thread

    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<std::unique_ptr<Connection>> ready_;  // complete requests for the workers
    bool stopping_ = false;
    std::atomic<std::size_t> queued_{0};  // handed to the workers and not yet answered
    std::thread events_;
    std::vector<std::thread> workers_;
};

}  // namespace vm::headless
