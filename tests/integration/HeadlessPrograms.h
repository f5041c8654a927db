// The headless programs from the outside: running them, a simulator process, HTTP GETs on loopback.
#pragma once

#include "QtLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace vm::test {

inline QString builtProgram(const char* name) { return QString(VELMAREN_BINARY_DIR) + "/" + name; }
inline bool built(const char* name) { return std::filesystem::exists(builtProgram(name).toStdString()); }

struct ProgramRun {
    int status = -1;
    QString out, err;
    QStringList errLines() const { return err.split('\n', Qt::SkipEmptyParts); }
};

inline ProgramRun runProgram(const QString& program, const QStringList& args, const QString& folder = {},
                             const QByteArray& input = {}) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted(5000)) return {};
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(3000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Runs the program while this process's event loop goes on, so that sockets of the test can answer it.
inline ProgramRun runServing(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted(5000)) return {};
    p.closeWriteChannel();
    if (!waitUntil([&p] { return p.state() == QProcess::NotRunning; }, 20000)) {
        p.kill();
        p.waitForFinished(3000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A run with no network at all (its own network namespace, loopback down): for the cases that must not send.
inline bool isolatedRunsWork() { return QProcess::execute("unshare", {"-n", "true"}) == 0; }
inline ProgramRun runIsolated(const QString& program, const QStringList& args, const QString& folder = {}) {
    return runProgram("unshare", QStringList{"-n", program} + args, folder);
}

// A started program, killed when the test ends.
class Started {
public:
    Started(const QString& program, const QStringList& args, const QString& folder = {},
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        if (!folder.isEmpty()) process_.setWorkingDirectory(folder);
        process_.setProcessEnvironment(environment);
        process_.start(program, args);
    }
    ~Started() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The first line of standard output, or empty after `timeoutMs`.
    QString firstLine(int timeoutMs = 10000) {
        if (!waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, timeoutMs))
            return {};
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    void send(const QByteArray& line) {
        process_.write(line);
        process_.waitForBytesWritten(2000);
    }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }
    // Standard output not read yet.
    QString output() { return QString::fromUtf8(process_.readAllStandardOutput()); }

private:
    QProcess process_;
};

inline std::uint16_t freeTcpPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress("127.0.0.1"), 0)) return 0;
    return server.serverPort();
}

// The body of a GET on 127.0.0.1, or empty when the answer is not 200.
inline QByteArray httpGet(std::uint16_t port, const QByteArray& path) {
    QTcpSocket s;
    s.connectToHost(QHostAddress("127.0.0.1"), port);
    if (!s.waitForConnected(2000)) return {};
    s.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray all;
    for (int i = 0; i < 100 && s.state() == QAbstractSocket::ConnectedState; ++i) {
        s.waitForReadyRead(100);
        all += s.readAll();
    }
    all += s.readAll();
    const qsizetype head = all.indexOf("\r\n\r\n");
    if (!all.startsWith("HTTP/1.") || all.mid(9, 3) != "200" || head < 0) return {};
    return all.mid(head + 4);
}

}  // namespace vm::test
