#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// A child process that talks to its parent through one pipe: started from
// an argument vector, never through a shell, with the standard streams of
// this process and the pipe's writing end as its descriptor
// channelDescriptor. The platform's calls live here: POSIX (posix_spawn,
// poll, waitpid); on Windows, Start throws "not on Windows yet" and the
// program exports in one process there.
class SupervisedProcess {
public:
    static constexpr int channelDescriptor = 3;

    // How the process ended: its exit status, or the signal that ended it,
    // and the most memory it held (its peak resident set; 0 when unknown).
    struct End {
        int code = 0;
        bool bySignal = false;
        std::uint64_t peakMemoryBytes = 0;
    };

    // `environment` holds NAME=VALUE entries set for the child on top of
    // this process's. Throws std::runtime_error naming the program and the
    // reason.
    static SupervisedProcess Start(const boost::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& environment);

    SupervisedProcess(SupervisedProcess&& other) noexcept;
    SupervisedProcess& operator=(SupervisedProcess&&) = delete;
    SupervisedProcess(const SupervisedProcess&) = delete;
    SupervisedProcess& operator=(const SupervisedProcess&) = delete;
    // Kills the process if it still runs and waits for it.
    ~SupervisedProcess();

    // Waits at most `milliseconds` for what the child wrote and gives it;
    // empty when nothing came. Once the child closed its end (it ended),
    // Closed() is true.
    std::string Read(int milliseconds);
    bool Closed() const { return closed_; }

    // Sends sig when the process still runs.
    void Signal(int sig);
    // SIGKILL when it still runs.
    void Kill();
    // Blocks until the process has ended.
    End Wait();

private:
    SupervisedProcess(long id, int channel) : id_(id), channel_(channel) {}
    long id_;
    int channel_;
    bool closed_ = false;
    std::optional<End> end_;
};

} // namespace orvex_export
