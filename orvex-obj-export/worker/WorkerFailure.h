#pragma once

#include "run/SupervisedProcess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvex_export {

// Why a worker ended without the end of its run: the report's error kind
// and the cause, as the line printed says it after the model's name. The
// kinds are the report's ("crashed", "memory-limit", "timeout"), spelled
// here alone on this side.
struct WorkerFailure {
    std::string kind;
    std::string cause;

    struct Seen {
        SupervisedProcess::End end;
        // The limit of an allocation that failed, from the worker's frame.
        std::optional<std::uint64_t> memoryLimitBytes;
        // Its exit status after such a failure.
        int memoryLimitStatus = 0;
        // Set when the program killed it for running past --timeout.
        bool killedForTime = false;
        std::optional<double> timeoutSeconds;
        // The part of the work it was in: "reading", "converting", "writing"
        // or "" before the reading began.
        std::string phase;
    };

    static WorkerFailure Of(const Seen& seen);
};

} // namespace orvex_export
