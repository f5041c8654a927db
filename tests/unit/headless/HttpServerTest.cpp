// The exporter's HTTP server on 127.0.0.1: answers as written, bad bytes refused, and connections that never
// finish their request neither hold up others nor stay open.
#include "headless/http/HttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace vm::headless {
namespace {

class Client {
public:
    explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) { EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // Everything up to the server's close (or the 5 s receive timeout).
    std::string receiveAll() {
        std::string all;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0) all.append(buffer, static_cast<std::size_t>(n));
        closed_ = n == 0 || errno == ECONNRESET;
        return all;
    }
    // Whether the server closed the connection, not the receive timeout, ended the last receiveAll.
    bool closed() const { return closed_; }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        options.listen = {"127.0.0.1", 0};
        options.requestTimeoutMs = 300;
    }
    void start() {
        std::string error;
        ASSERT_TRUE(server.start(options, &error)) << error;
        ASSERT_NE(server.port(), 0);
    }
    std::string exchange(const std::string& bytes) {
        Client client(server.port());
        client.send(bytes);
        return client.receiveAll();
    }

    std::atomic<int> handled{0};
    HttpServer server{[this](const HttpRequest& r) {
        ++handled;
        return textResponse(200, r.method + " " + r.path + " " + r.authorization);
    }};
    HttpServerOptions options;
};

TEST_F(Server, AnswersRequestsAndRefusesBadBytes) {
    start();
    EXPECT_EQ(exchange("GET /metrics?x=1 HTTP/1.1\r\nAuthorization: Basic abc\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 22\r\n"
              "Connection: close\r\n\r\nGET /metrics Basic abc");
    // HEAD: the same head, Content-Length included, and no body.
    const std::string head = exchange("HEAD / HTTP/1.0\r\n\r\n");
    EXPECT_NE(head.find("Content-Length: 7\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
    // A body is read before the answer, so the close does not reset the connection under it.
    EXPECT_NE(exchange("POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello").find("200 OK"), std::string::npos);
    EXPECT_EQ(exchange("NONSENSE\r\n\r\n").rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u);
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nX: " + std::string(10000, 'x')).rfind("HTTP/1.1 431 ", 0), 0u);
    EXPECT_EQ(handled, 3);
}

TEST_F(Server, IdleAndSlowConnectionsNeitherBlockOthersNorStayOpen) {
    options.workers = 2;
    start();
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<Client>(server.port()));
        ASSERT_TRUE(idle.back()->connected());
        if (i % 2) idle.back()->send("GET /metrics HTTP/1.1\r\nHost: ");  // slow: never ends its head
    }
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 25; ++i) EXPECT_NE(exchange("GET / HTTP/1.1\r\n\r\n").find("200 OK"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    // Past the request timeout each of them is closed without an answer.
    for (auto& client : idle) {
        EXPECT_EQ(client->receiveAll(), "");
        EXPECT_TRUE(client->closed());
    }
}

TEST_F(Server, AtTheConnectionLimitTheOneWaitingLongestMakesWay) {
    options.maxConnections = 10;
    options.requestTimeoutMs = 5000;
    start();
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(std::make_unique<Client>(server.port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // so that they are told apart by age
    }
    EXPECT_NE(exchange("GET / HTTP/1.1\r\n\r\n").find("200 OK"), std::string::npos);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(idle.front()->receiveAll(), "");
    EXPECT_TRUE(idle.front()->closed());  // closed to make room, long before its 5 s
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(handled, 1);
}

TEST_F(Server, APortInUseIsSaidSo) {
    start();
    HttpServer second([](const HttpRequest&) { return textResponse(200, ""); });
    options.listen.port = server.port();
    std::string error;
    EXPECT_FALSE(second.start(options, &error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(server.port()) + ": address in use");
    EXPECT_EQ(second.port(), 0);
}

}  // namespace
}  // namespace vm::headless
