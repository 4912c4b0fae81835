#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

// Instructions counted by valgrind's callgrind, for machines whose processor
// counter perf_event_open can't reach (virtual machines often have none).
// Runs this program again under callgrind with the given benchmark filter,
// counting only what runs inside functions whose name matches collect, and
// gives the count. The run sees underCallgrindVariable set, so that it
// doesn't start callgrind again itself. False, with the reason, when
// valgrind is missing or the run fails.
class CallgrindCount {
public:
    static constexpr const char* underCallgrindVariable = "ORVEX_BENCH_UNDER_CALLGRIND";

    // Whether this process is such a run.
    static bool InsideCallgrindRun();

    CallgrindCount(const std::string& filter, const std::string& collect,
                   const std::string& outputFile);

    bool Counted() const { return counted_; }
    std::uint64_t Instructions() const { return instructions_; }
    const std::string& Failure() const { return failure_; }

private:
    bool counted_ = false;
    std::uint64_t instructions_ = 0;
    std::string failure_;
};

} // namespace Orvex
