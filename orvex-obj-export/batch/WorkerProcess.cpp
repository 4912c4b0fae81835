#include "batch/WorkerProcess.h"

#include "base/PathText.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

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

long WorkerProcess::OwnId() {
    return 0;
}

bool WorkerProcess::Running(long) {
    return true;
}

#else

namespace {

WorkerEnd EndOf(int status) {
    if (WIFSIGNALED(status)) {
        return WorkerEnd{WTERMSIG(status), true};
    }
    return WorkerEnd{WIFEXITED(status) ? WEXITSTATUS(status) : 1, false};
}

// In the child, between fork and exec: only calls that are safe there.
// Standard input and output go to the null device, standard error into the
// error file; the child asks for SIGTERM when the batch's thread that
// started it ends, so that no worker outlives a batch killed outright (it
// then cleans up as on any SIGTERM). Never returns.
[[noreturn]] void BecomeWorker(const char* path, char* const* argv, const char* errorFile,
                               pid_t batch) {
#if defined(__linux__)
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != batch) {
        // The batch died before the request was made.
        _exit(127);
    }
#else
    (void)batch;
#endif
    const int input = open("/dev/null", O_RDONLY);
    const int output = open("/dev/null", O_WRONLY);
    const int error = open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 ||
        dup2(error, 2) < 0) {
        _exit(127);
    }
    for (const int descriptor : {input, output, error}) {
        if (descriptor > 2) {
            close(descriptor);
        }
    }
    execve(path, argv, environ);
    _exit(127);
}

} // namespace

WorkerProcess WorkerProcess::Start(const fs::path& program,
                                   const std::vector<std::string>& arguments,
                                   const fs::path& errorFile) {
    // The program's own name, whatever path it is started from (the
    // batch's is /proc/self/exe): ps and top show the workers as what they
    // are.
    std::vector<std::string> texts = {"orvex-obj-export"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    if (access(program.c_str(), X_OK) != 0) {
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) +
                                 "': " + std::strerror(errno));
    }
    const std::string errorPath = errorFile.string();
    const pid_t batch = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) +
                                 "': " + std::strerror(errno));
    }
    if (pid == 0) {
        BecomeWorker(program.c_str(), argv.data(), errorPath.c_str(), batch);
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

long WorkerProcess::OwnId() {
    return static_cast<long>(getpid());
}

bool WorkerProcess::Running(long id) {
    return id > 0 && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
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
