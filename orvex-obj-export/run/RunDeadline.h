#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace orvex_export {

// The time limit of --timeout over the rest of a run, from the moment an
// object of this class is made: the conversion and the writing check
// Passed() where they check for interrupts. A thread of its own marks the
// moment the limit passes, so a check costs one atomic load, not a clock
// read, on paths as hot as every vertex the plug-in reads. One run at a time
// per process: the mark is the process's.
class RunDeadline {
public:
    // No limit without seconds: Passed() stays false.
    explicit RunDeadline(std::optional<double> seconds);
    RunDeadline(const RunDeadline&) = delete;
    RunDeadline& operator=(const RunDeadline&) = delete;
    // Clears the mark.
    ~RunDeadline();

    // Whether the limit of the living deadline has passed. Safe from any
    // thread.
    static bool Passed();

    // "the export ran past --timeout 5 s and was ended".
    static std::string Reason();

    // Marks the limit as passed, as if it had; for tests.
    static void Simulate();

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watchdog_;
};

} // namespace orvex_export
