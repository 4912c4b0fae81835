#include "batch/WorkerProcess.h"

#include "base/PathText.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

#if !defined(_WIN32)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace orvex_export {

namespace fs = boost::filesystem;

std::string WorkerProcess::SignalName(int sig) {
    switch (sig) {
    case SIGABRT:
        return "SIGABRT";
    case SIGSEGV:
        return "SIGSEGV";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
#if !defined(_WIN32)
    case SIGKILL:
        return "SIGKILL";
    case SIGBUS:
        return "SIGBUS";
#endif
    default:
        return "signal " + std::to_string(sig);
    }
}

#if defined(_WIN32)

WorkerProcess WorkerProcess::Start(const fs::path&, const std::vector<std::string>&,
                                   const fs::path&) {
    throw std::runtime_error("converting several models at once (--out-dir) is not on Windows yet");
}

std::optional<WorkerEnd> WorkerProcess::Ended() {
    return end_;
}

void WorkerProcess::Signal(int) const {}

WorkerEnd WorkerProcess::Wait() {
    return end_.value_or(WorkerEnd{1, false});
}

fs::path WorkerProcess::SelfExecutable() {
    throw std::runtime_error("converting several models at once (--out-dir) is not on Windows yet");
}

#else

namespace {

WorkerEnd EndOf(int status) {
    if (WIFSIGNALED(status)) {
        return WorkerEnd{WTERMSIG(status), true};
    }
    return WorkerEnd{WIFEXITED(status) ? WEXITSTATUS(status) : 1, false};
}

} // namespace

WorkerProcess WorkerProcess::Start(const fs::path& program,
                                   const std::vector<std::string>& arguments,
                                   const fs::path& errorFile) {
    std::vector<std::string> texts;
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) +
                                 "': " + std::strerror(error));
    }
    return WorkerProcess(pid);
}

std::optional<WorkerEnd> WorkerProcess::Ended() {
    if (!end_) {
        int status = 0;
        const pid_t pid = waitpid(static_cast<pid_t>(id_), &status, WNOHANG);
        if (pid == static_cast<pid_t>(id_)) {
            end_ = EndOf(status);
        } else if (pid < 0 && errno != EINTR) {
            end_ = WorkerEnd{1, false};
        }
    }
    return end_;
}

void WorkerProcess::Signal(int sig) const {
    if (!end_) {
        kill(static_cast<pid_t>(id_), sig);
    }
}

WorkerEnd WorkerProcess::Wait() {
    while (!end_) {
        int status = 0;
        const pid_t pid = waitpid(static_cast<pid_t>(id_), &status, 0);
        if (pid == static_cast<pid_t>(id_)) {
            end_ = EndOf(status);
        } else if (pid < 0 && errno != EINTR) {
            end_ = WorkerEnd{1, false};
        }
    }
    return *end_;
}

fs::path WorkerProcess::SelfExecutable() {
#if defined(__linux__)
    return "/proc/self/exe";
#else
    throw std::runtime_error(
        "converting several models at once (--out-dir) needs /proc/self/exe, which only Linux has");
#endif
}

#endif

} // namespace orvex_export
