// A UDP port that is free on 127.0.0.1 and 127.0.0.2 right now (for tests that use real sockets).
#pragma once

#include <QHostAddress>
#include <QUdpSocket>

#include <cstdint>
#include <random>

namespace vm::test {

inline std::uint16_t freeUdpPort() {
    std::mt19937 rng(std::random_device{}());
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<std::uint16_t>(20000 + rng() % 30000);
        QUdpSocket a, b;
        if (a.bind(QHostAddress("127.0.0.1"), port) && b.bind(QHostAddress("127.0.0.2"), port)) return port;
    }
    return 0;
}

}  // namespace vm::test
