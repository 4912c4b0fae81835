#pragma once

#include "base/FailureKind.h"

#include <exception>
#include <string>

namespace orvex_export {

// What ended a run that did not export: the kind its report gives
// (error.kind), the exit status and the reason printed.
struct FailureCause {
    FailureKind kind = FailureKind::Input;
    int exitStatus = 1;
    std::string reason;
};

// Where the run was when the error came.
struct FailureContext {
    // The model's path as given, for reasons that name no file of their own.
    std::string input;
    // Whether the output files were being written: a file-system error then
    // is the output's.
    bool writing = false;
    // The signal that interrupted the run (InterruptSignals), 0 for none.
    int signal = 0;
    // Whether --timeout had passed when the error came: the host's
    // exception that ended the writing then stands for the limit.
    bool deadlinePassed = false;
};

// Maps an error that ended a run to its cause, by the error's type and where
// the run was: an interrupt first, then a --timeout that had passed; then a
// ModelError gives its own kind, the plug-in's file errors, Boost's
// file-system errors while writing and OutputError are "output", running
// out of memory is "memory-limit", and the rest is "input". The one place
// the exporter decides a failure's kind; a process that reads the model for
// it reports its end through here too.
FailureCause CauseOfFailure(std::exception_ptr error, const FailureContext& context);

// The cause of a failure known by its kind, such as a worker process that
// crashed.
FailureCause CauseOfKind(FailureKind kind, std::string reason, int signal = 0);

} // namespace orvex_export
