#pragma once

#include <optional>
#include <string>

namespace orvex_export {

// Why a run did not export, as a report's error.kind names it, so that a
// script can branch on the cause: wait and retry with more time or memory,
// mend the output, give up on the model, or report a bug. README lists the
// kinds with their exit statuses.
enum class FailureKind {
    // The model can't be read: missing, unreadable or malformed.
    Input,
    // No reader of assimp's takes the file, by its extension or its bytes.
    UnsupportedFormat,
    // --timeout passed.
    Timeout,
    // --max-memory was passed, or memory ran out.
    MemoryLimit,
    // An output can't be written.
    Output,
    // SIGINT or SIGTERM ended the run.
    Interrupted,
    // The process converting the model died by a signal or ended without a
    // complete report.
    Crashed,
    // An option the model makes impossible (a --scale that takes a
    // coordinate past what a double holds), known only once it is read.
    Usage,
};

// "input", "unsupported-format", "timeout", "memory-limit", "output",
// "interrupted", "crashed", "usage".
std::string FailureKindName(FailureKind kind);

// The kind a name stands for; nothing for a name that is none.
std::optional<FailureKind> FailureKindNamed(const std::string& name);

// The program's exit status for a failure of this kind: 3 for an output, 2
// for a usage, 128 plus the signal's number for an interrupt, 1 for the
// others (a failure of the model itself, or of the process converting it).
int FailureExitStatus(FailureKind kind, int signal = 0);

} // namespace orvex_export
