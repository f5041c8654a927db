// Real sockets and timers for the integration tests: one Qt application, event-loop waits, free ports.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <cstdint>
#include <functional>
#include <random>

namespace vm::test {

inline void ensureQtApplication() {
    static int argc = 1;
    static char name[] = "integration_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` holds or `timeoutMs` passed; true when it holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<qint64>(left, 5)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void runFor(int ms) { waitUntil([] { return false; }, ms); }

// A port free on both 127.0.0.1 and 127.0.0.2.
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
