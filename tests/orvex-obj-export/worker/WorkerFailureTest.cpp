// How the program names a worker that ended without the end of its run: the
// report's error kind and the cause printed, by what it saw.

#include "worker/WorkerFailure.h"

#include <gtest/gtest.h>

#include <csignal>

namespace orvex_test {
namespace {

using orvex_export::SupervisedProcess;
using orvex_export::WorkerFailure;

struct Ending {
    const char* name;
    WorkerFailure::Seen seen;
    const char* kind;
    const char* cause;
};

WorkerFailure::Seen Seen(int code, bool bySignal, const char* phase) {
    WorkerFailure::Seen seen;
    seen.end = SupervisedProcess::End{code, bySignal, 0};
    seen.memoryLimitStatus = 121;
    seen.timeoutSeconds = 2.5;
    seen.phase = phase;
    return seen;
}

TEST(WorkerFailure, KindAndCauseByWhatWasSeen) {
    std::vector<Ending> endings = {
        {"SignalWhileReading", Seen(SIGSEGV, true, "reading"), "crashed",
         "crashed: the reader ended with SIGSEGV"},
        {"SignalWhileWriting", Seen(SIGABRT, true, "writing"), "crashed",
         "crashed: the export ended with SIGABRT"},
        {"StatusWithoutItsEnd", Seen(3, false, "converting"), "crashed",
         "crashed: the conversion ended with status 3 before its work was done"},
        {"MemoryLimitStatusWithoutTheFrame", Seen(121, false, "reading"), "memory-limit",
         "ended: the model took more than the memory allowed"},
    };
    Ending frame{"MemoryLimitFrame", Seen(121, false, "reading"), "memory-limit",
                 "ended: the model took more than 500000000 bytes"};
    frame.seen.memoryLimitBytes = 500000000;
    endings.push_back(frame);
    Ending killed{"KilledForTime", Seen(SIGTERM, true, "writing"), "timeout",
                  "ended: the export ran past --timeout 2.5 s"};
    killed.seen.killedForTime = true;
    endings.push_back(killed);
#if !defined(_WIN32)
    endings.push_back({"ProcessorTime", Seen(SIGXCPU, true, "reading"), "timeout",
                       "ended: the reader took more processor time than --timeout 2.5 s allows"});
#endif
    for (const Ending& ending : endings) {
        const WorkerFailure failure = WorkerFailure::Of(ending.seen);
        EXPECT_EQ(failure.kind, ending.kind) << ending.name;
        EXPECT_EQ(failure.cause, ending.cause) << ending.name;
    }
}

} // namespace
} // namespace orvex_test
