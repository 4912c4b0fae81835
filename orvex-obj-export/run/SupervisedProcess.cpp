#include "run/SupervisedProcess.h"

#include "base/PathText.h"
#include "base/SignalName.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace orvex_export {

namespace fs = boost::filesystem;

SupervisedProcess::SupervisedProcess(SupervisedProcess&& other) noexcept
    : id_(other.id_), channel_(other.channel_), closed_(other.closed_), end_(other.end_) {
    other.id_ = 0;
    other.channel_ = -1;
}

#if defined(_WIN32)

SupervisedProcess SupervisedProcess::Start(const fs::path&, const std::vector<std::string>&,
                                           const std::vector<std::string>&) {
    // To come: CreateProcessW into a Job Object whose
    // JOBOBJECT_EXTENDED_LIMIT_INFORMATION holds ProcessMemoryLimit and
    // whose JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE ends it with its parent, the
    // channel an inherited pipe handle.
    throw std::runtime_error("a worker process for the reader is not on Windows yet");
}

SupervisedProcess::~SupervisedProcess() = default;

std::string SupervisedProcess::Read(int) {
    closed_ = true;
    return std::string();
}

void SupervisedProcess::Signal(int) {}

void SupervisedProcess::Kill() {}

SupervisedProcess::End SupervisedProcess::Wait() {
    return end_.value_or(End{1, false, 0});
}

#else

SupervisedProcess SupervisedProcess::Start(const fs::path& program,
                                           const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& environment) {
    std::vector<std::string> texts;
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> variables(environment);
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const char* equals = std::strchr(*variable, '=');
        const std::string name(*variable, equals == nullptr
                                              ? std::strlen(*variable)
                                              : static_cast<std::size_t>(equals - *variable));
        bool replaced = false;
        for (const std::string& set : environment) {
            replaced = replaced || set.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            variables.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe for the worker: ") +
                                 std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy.
    posix_spawn_file_actions_adddup2(&actions, ends[1], channelDescriptor);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) +
                                 "': " + std::strerror(error));
    }
    return SupervisedProcess(pid, ends[0]);
}

SupervisedProcess::~SupervisedProcess() {
    if (id_ != 0 && !end_) {
        Kill();
        Wait();
    }
    if (channel_ >= 0) {
        close(channel_);
    }
}

std::string SupervisedProcess::Read(int milliseconds) {
    if (closed_) {
        return std::string();
    }
    struct pollfd ready = {channel_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) {
        return std::string();
    }
    char buffer[65536];
    const ssize_t got = read(channel_, buffer, sizeof(buffer));
    if (got > 0) {
        return std::string(buffer, static_cast<std::size_t>(got));
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        closed_ = true;
    }
    return std::string();
}

void SupervisedProcess::Signal(int sig) {
    if (id_ != 0 && !end_) {
        kill(static_cast<pid_t>(id_), sig);
    }
}

void SupervisedProcess::Kill() {
    Signal(SIGKILL);
}

SupervisedProcess::End SupervisedProcess::Wait() {
    while (!end_) {
        int status = 0;
        struct rusage usage = {};
        const pid_t pid = wait4(static_cast<pid_t>(id_), &status, 0, &usage);
        if (pid == static_cast<pid_t>(id_)) {
            End end;
            end.bySignal = WIFSIGNALED(status);
            end.code = end.bySignal        ? WTERMSIG(status)
                       : WIFEXITED(status) ? WEXITSTATUS(status)
                                           : 1;
            // Kilobytes on Linux.
            end.peakMemoryBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
            end_ = end;
        } else if (pid < 0 && errno != EINTR) {
            end_ = End{1, false, 0};
        }
    }
    return *end_;
}

#endif

} // namespace orvex_export
