/*
 * Runs the configured program once per alarm event on a DeliveryQueue thread. run packs the event
 * into one job string, with the environment lines first and the JSON after them. runOnce unpacks
 * the job, builds the child's environment and spawns the program with its standard input on a
 * socket pair. It then sends the JSON and waits for the program to exit, killing it at the
 * timeout. runOnce returns only Delivered or Failed, never Retry, so the queue's back-off never
 * applies and a failed command is not run again.
 */
#include "notify/Command.h"

#include "notify/AlarmFormats.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vm::notify {
namespace {

// A job is the environment's lines, then an empty line, then the JSON: one string through the queue.
std::string jobOf(const alarms::AlarmEvent& e) {
    std::string job;
    for (const std::string& v : alarmEnvironment(e)) {
        std::string line = v;
        // Every line begins with VELMAREN_ALARM_, so none is empty. With newlines turned into
        // spaces, the first "\n\n" in the job is always the one before the JSON.
        std::replace(line.begin(), line.end(), '\n', ' ');
        job += line + '\n';
    }
    return job + '\n' + alarmJson(e) + '\n';
}

}  // namespace

Command::Command(alarms::CommandConfig config, std::function<void(const std::string&)> warn)
    : config_(std::move(config)), warn_(std::move(warn)) {
    queue_ = std::make_unique<DeliveryQueue>(static_cast<std::size_t>(config_.queueSize), Backoff{},
                                             [this](const std::string& job) { return runOnce(job); });
}

Command::~Command() { queue_.reset(); }

void Command::run(const alarms::AlarmEvent& e) { queue_->push(jobOf(e)); }

Attempt Command::runOnce(const std::string& job) {
    // Example: variables "A=1" and "B=2" give "A=1\nB=2\n\n{...}\n". split is 7 and the input is
    // "{...}\n", and the loop below takes "A=1" and "B=2" and stops at from 8.
    const auto split = job.find("\n\n");
    const std::string input = job.substr(split + 2);
    // The environment: ours without any VELMAREN_ALARM_ variable, then the event's.
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v)
        if (std::strncmp(*v, "VELMAREN_ALARM_", 15) != 0) variables.emplace_back(*v);
    for (std::size_t from = 0; from < split + 1;) {
        const auto end = job.find('\n', from);
        variables.push_back(job.substr(from, end - from));
        from = end + 1;
    }
    std::vector<char*> envp;
    // envp points into the strings of variables, so those strings must not change until
    // posix_spawn has returned.
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = config_.path;
    char* argv[] = {path.data(), nullptr};

    // Standard input is a socket, written with MSG_NOSIGNAL: a command that exits without reading it costs no
    // SIGPIPE.
    int pair[2];
    // SOCK_CLOEXEC keeps both ends out of the program, except the copy duplicated onto its
    // descriptor 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        if (warn_) warn_("command " + config_.path + ": " + std::strerror(errno));
        return Attempt::Failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, 2, 1);  // keeps our standard output the programs' own
    // The command starts with no signal blocked and SIGPIPE at its default, whatever this program set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        if (warn_) warn_("command " + config_.path + ": cannot run: " + std::strerror(spawned));
        return Attempt::Failed;
    }
    // A program that does not read its input blocks the send for at most 5 seconds.
    const timeval sendLimit{5, 0};
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    ::send(pair[0], input.data(), input.size(), MSG_NOSIGNAL);
    ::close(pair[0]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(config_.timeoutSeconds);
    int status = 0;
    // Polls every 10 ms so the deadline can be checked while the program runs.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (warn_) warn_("command " + config_.path + ": killed after its timeout");
            return Attempt::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Only a normal exit with status 0 counts as delivered.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Attempt::Delivered;
    if (warn_)
        warn_("command " + config_.path + ": " +
              (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : "ended by signal " + std::to_string(WTERMSIG(status))));
    return Attempt::Failed;
}

}  // namespace vm::notify
