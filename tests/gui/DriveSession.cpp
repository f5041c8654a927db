/*
 * Starts the built drive program and the simulator as child processes and talks to the drive
 * program one line at a time over its standard input and output. writeLoopbackSettings writes a
 * settings file into the folder the drive program runs in, aimed at the simulator's loopback
 * address and port. SimSession does the steps in order: find a free port, write the settings,
 * start the simulator, then start the drive program, so the simulator is already bound when the
 * window starts. field pulls single values out of the JSON lines that dump commands answer.
 */
#include "gui/DriveSession.h"

#include <QHostAddress>
#include <QProcess>
#include <QUdpSocket>

#include <filesystem>
#include <fstream>
#include <thread>

namespace vm::test {

void writeLoopbackSettings(const std::string& folder, std::uint16_t port, const std::string& extra) {
    const auto dir = std::filesystem::path(folder) / "Settings";
    std::filesystem::create_directories(dir);
    // The file is opened in binary mode so the CRLF line ends are written as they are. extra
    // follows the IP Address section, so it can add whole sections.
    std::ofstream out(dir / "TQ3460a.ini", std::ios::binary);
    out << "[Project]\r\nportCom=" << port << "\r\n[IP Address]\r\nUse KT-Net=0\r\nUser Defined IP=127.0.0.2\r\n"
        << extra;
}

std::string builtProgram(const std::string& name) { return std::string(VELMAREN_BINARY_DIR) + "/" + name; }

DriveSession::DriveSession(const std::string& folder, const std::vector<std::string>& args,
                           const std::vector<std::string>& env)
    : process_(std::make_unique<QProcess>()) {
    QStringList a;
    for (const auto& s : args) a << QString::fromStdString(s);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Window placements and other per-user files stay in the test's folder.
    e.insert("XDG_CONFIG_HOME", QString::fromStdString(folder + "/user-config"));
    // An entry without '=' makes both the name and the value the whole entry, since npos + 1 wraps
    // around to 0.
    for (const auto& entry : env) {
        const auto eq = entry.find('=');
        e.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    process_->setProcessEnvironment(e);
    process_->setWorkingDirectory(QString::fromStdString(folder));
    process_->setReadChannel(QProcess::StandardOutput);
    // The working directory is the test's folder, and standard output is the channel readLine
    // reads answers from.
    process_->start(QString::fromStdString(builtProgram("velmaren-drive")), a);
    process_->waitForStarted(10000);
}

// Asks the program to quit through its command input, then kills it if it has not ended within 5
// s.
DriveSession::~DriveSession() {
    if (process_->state() != QProcess::NotRunning) {
        process_->write("quit\n");
        process_->closeWriteChannel();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
}

// Returns "" when the program is not running, or when no whole line arrives before the deadline or
// the program stops. It reads only one line per call, so a surplus line would be taken as the next
// command's answer.
std::string DriveSession::send(const std::string& command, int timeoutMs) {
    if (process_->state() != QProcess::Running) return "";
    process_->write((command + "\n").c_str());
    process_->waitForBytesWritten(2000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!process_->canReadLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || process_->state() != QProcess::Running) {
            // A line that arrived just as time ran out or the program stopped is still returned.
            if (!process_->canReadLine()) return "";
            break;
        }
        // Waits in slices of at most 500 ms so that a stopped program is noticed within that time.
        process_->waitForReadyRead(static_cast<int>(std::min<long long>(left.count(), 500)));
    }
    std::string line = process_->readLine().toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

bool DriveSession::finished(int timeoutMs) {
    return process_->state() == QProcess::NotRunning || process_->waitForFinished(timeoutMs);
}

std::string DriveSession::errors() const { return process_->readAllStandardError().toStdString(); }

// Finds the first "key": anywhere in the text, nested objects included. String values are
// unescaped, so \r, \n and \t become control characters and any other escaped character stands for
// itself. Other values run to the next comma or brace outside brackets, so for {"tag":7,"items":["
// 1"," 2"]} the key items gives [" 1"," 2"] and the key tag gives 7.
std::string DriveSession::field(const std::string& json, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    auto pos = json.find(k);
    if (pos == std::string::npos) return "";
    pos += k.size();
    if (pos < json.size() && json[pos] == '"') {
        std::string out;
        for (std::size_t i = pos + 1; i < json.size(); ++i) {
            if (json[i] == '"') break;
            if (json[i] == '\\' && i + 1 < json.size()) {
                const char n = json[++i];
                out += n == 'r' ? '\r' : n == 'n' ? '\n' : n == 't' ? '\t' : n;
            } else {
                out += json[i];
            }
        }
        return out;
    }
    std::size_t end = pos;
    int depth = 0;
    while (end < json.size() && (depth > 0 || (json[end] != ',' && json[end] != '}'))) {
        if (json[end] == '[') ++depth;
        if (json[end] == ']') --depth;
        ++end;
    }
    return json.substr(pos, end - pos);
}

SimProcess::SimProcess(std::uint16_t port, const std::vector<std::string>& args)
    : process_(std::make_unique<QProcess>()) {
    QStringList a{"--bind", "127.0.0.2", "--port", QString::number(port)};
    for (const auto& s : args) a << QString::fromStdString(s);
    // The simulator's standard error goes straight to the test's own error output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QString::fromStdString(builtProgram("velmaren-sim")), a);
    process_->waitForStarted(10000);
    // There is no ready signal from the simulator, so a fixed pause gives it time to bind before
    // the drive program sends anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it bind
}

// Ends the simulator with terminate, and kills it if it has not ended within 3 s.
SimProcess::~SimProcess() {
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(2000);
    }
}

bool SimProcess::running() const { return process_->state() == QProcess::Running; }

SimSession::SimSession(const std::vector<std::string>& simArgs, const std::string& extraSettings,
                       const std::vector<std::string>& driveArgs)
    : port(freeUdpPort()) {
    // Without a port nothing is started: sim and drive stay null and ready() is false, so tests
    // must check ready() before using drive.
    if (port == 0) return;
    writeLoopbackSettings(dir.path(), port, extraSettings);
    sim = std::make_unique<SimProcess>(port, simArgs);
    drive = std::make_unique<DriveSession>(dir.path(), driveArgs);
}

}  // namespace vm::test
