#include "batch/WorkerProcess.h"

#include "base/PathText.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include "UnicodeConversion.h"

#include <windows.h>
#else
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

#if defined(_WIN32)

namespace {

// How long a worker may take to end by itself after Signal.
constexpr std::chrono::seconds signalGrace{2};

// One argument as the C runtime's command-line parser reads it back
// (CommandLineToArgvW's rules): quoted when it holds blanks or quotes, with
// the backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : Orvex::Utf8FromWide(message);
}

// The job every worker joins. Its one handle is never closed: it closes as
// this process ends, and the job then ends what still runs in it, so no
// worker outlives the batch.
HANDLE WorkerJob() {
    static const HANDLE job = [] {
        const HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (created != nullptr) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        }
        return created;
    }();
    return job;
}

struct InheritedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    InheritedHandle(const std::wstring& path, DWORD access, DWORD disposition) {
        SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
        handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    InheritedHandle(const InheritedHandle&) = delete;
    InheritedHandle& operator=(const InheritedHandle&) = delete;
    ~InheritedHandle() {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};

} // namespace

WorkerProcess WorkerProcess::Start(const fs::path& program,
                                   const std::vector<std::string>& arguments,
                                   const fs::path& errorFile) {
    std::wstring commandLine = Quoted(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += Quoted(Orvex::WideFromUtf8(argument));
    }
    const InheritedHandle input(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const InheritedHandle output(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
    const InheritedHandle error(errorFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    if (error.handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) + "': cannot write '" +
                                 Utf8FromPath(errorFile) + "': " + SystemMessage(GetLastError()));
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = output.handle;
    startup.hStdError = error.handle;
    PROCESS_INFORMATION started = {};
    // Suspended until it is in the job, so that not even its first
    // instructions run outside it.
    if (!CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                        &started)) {
        throw std::runtime_error("cannot start '" + Utf8FromPath(program) +
                                 "': " + SystemMessage(GetLastError()));
    }
    std::shared_ptr<void> process(started.hProcess, [](void* handle) { CloseHandle(handle); });
    const HANDLE job = WorkerJob();
    if (job == nullptr || !AssignProcessToJobObject(job, started.hProcess)) {
        const DWORD reason = GetLastError();
        TerminateProcess(started.hProcess, 1);
        CloseHandle(started.hThread);
        throw std::runtime_error(
            "cannot start '" + Utf8FromPath(program) +
            "' in a job that ends it with the batch: " + SystemMessage(reason));
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    return WorkerProcess(std::move(process));
}

std::optional<WorkerEnd> WorkerProcess::Ended() {
    if (!end_) {
        if (signal_ != 0 && std::chrono::steady_clock::now() - signalledAt_ >= signalGrace) {
            TerminateProcess(process_.get(), static_cast<UINT>(128 + signal_));
        }
        const DWORD waited = WaitForSingleObject(process_.get(), 0);
        DWORD status = 1;
        if (waited == WAIT_OBJECT_0 && GetExitCodeProcess(process_.get(), &status)) {
            // A crash ends the process with its exception code (0xC0000005
            // and the like) as the status.
            end_ = WorkerEnd{static_cast<int>(status), false};
        } else if (waited == WAIT_FAILED || waited == WAIT_OBJECT_0) {
            end_ = WorkerEnd{1, false};
        }
    }
    return end_;
}

void WorkerProcess::Signal(int sig) {
    if (!end_ && signal_ == 0) {
        signal_ = sig;
        signalledAt_ = std::chrono::steady_clock::now();
    }
}

WorkerEnd WorkerProcess::Wait() {
    while (!Ended()) {
        WaitForSingleObject(process_.get(), 50);
    }
    return *end_;
}

fs::path WorkerProcess::SelfExecutable() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            throw std::runtime_error("cannot find this program's own file: " +
                                     SystemMessage(GetLastError()));
        }
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name);
        }
        name.resize(name.size() * 2);
    }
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

void WorkerProcess::Signal(int sig) {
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
