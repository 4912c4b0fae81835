#pragma once

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// How a worker process ended.
struct WorkerEnd {
    // The exit status, or the number of the signal that ended it.
    int code = 0;
    bool bySignal = false;
};

// A child process started from an argument vector, never through a shell,
// with standard input and output on the null device and standard error into
// a file. Its argv[0] is "orvex-obj-export", whatever path started it, and it
// ends when the batch does, however the batch ends: on Linux it is sent
// SIGTERM (PR_SET_PDEATHSIG) when the thread that started it ends, a kill -9
// of the batch included; on Windows the workers belong to a job object that
// ends them when this process ends. The only place this program starts
// processes for a batch, and the one file of its platform code.
class WorkerProcess {
public:
    // Throws std::runtime_error naming the program and the reason.
    static WorkerProcess Start(const boost::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const boost::filesystem::path& errorFile);

    // The end, once the process has ended; nothing while it runs. Never
    // blocks.
    std::optional<WorkerEnd> Ended();
    // Sends sig (SIGINT, SIGTERM) to the process when it still runs. Windows
    // has no signals: a console's Ctrl+C reaches the workers on it by
    // itself, and a worker still running a moment after Signal is ended
    // with the status 128 + sig that the signal would have given it.
    void Signal(int sig);
    // Blocks until the process has ended.
    WorkerEnd Wait();

    // This process's id, and whether a process of that id runs (on
    // Windows, for now: taken to run).
    static long OwnId();
    static bool Running(long id);

    // The running program's own executable, to start copies of it.
    static boost::filesystem::path SelfExecutable();

private:
#if defined(_WIN32)
    // The process handle, closed with the last copy.
    explicit WorkerProcess(std::shared_ptr<void> process) : process_(std::move(process)) {}
    std::shared_ptr<void> process_;
    int signal_ = 0;
    std::chrono::steady_clock::time_point signalledAt_;
#else
    explicit WorkerProcess(long id) : id_(id) {}
    long id_;
#endif
    std::optional<WorkerEnd> end_;
};

} // namespace orvex_export
