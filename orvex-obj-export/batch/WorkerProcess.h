#pragma once

#include <boost/filesystem/path.hpp>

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
// of the batch included. The only place this program starts processes, and
// the one file of its platform code: POSIX only for now (on Windows Start
// throws "not on Windows yet").
class WorkerProcess {
public:
    // Throws std::runtime_error naming the program and the reason.
    static WorkerProcess Start(const boost::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const boost::filesystem::path& errorFile);

    // The end, once the process has ended; nothing while it runs. Never
    // blocks.
    std::optional<WorkerEnd> Ended();
    // Sends sig (SIGINT, SIGTERM) to the process when it still runs.
    void Signal(int sig) const;
    // Blocks until the process has ended.
    WorkerEnd Wait();

    // This process's id, and whether a process of that id runs (on
    // Windows, for now: taken to run).
    static long OwnId();
    static bool Running(long id);

    // The running program's own executable, to start copies of it.
    static boost::filesystem::path SelfExecutable();
    // "SIGSEGV" and the like; "signal N" for one without a name here.
    static std::string SignalName(int sig);

private:
    explicit WorkerProcess(long id) : id_(id) {}
    long id_;
    std::optional<WorkerEnd> end_;
};

} // namespace orvex_export
