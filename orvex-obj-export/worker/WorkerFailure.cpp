#include "worker/WorkerFailure.h"

#include "base/SignalName.h"

#include <csignal>
#include <locale>
#include <sstream>

namespace orvex_export {

namespace {

const char* const crashedKind = "crashed";
const char* const memoryLimitKind = "memory-limit";
const char* const timeoutKind = "timeout";

std::string Seconds(double seconds) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << seconds;
    return text.str();
}

// Who did the work the worker was doing when it ended.
std::string Doer(const std::string& phase) {
    if (phase == "converting") {
        return "the conversion";
    }
    if (phase == "writing") {
        return "the export";
    }
    return "the reader";
}

} // namespace

WorkerFailure WorkerFailure::Of(const Seen& seen) {
    if (seen.killedForTime) {
        return {timeoutKind, "ended: the export ran past --timeout " +
                                 Seconds(seen.timeoutSeconds.value_or(0)) + " s"};
    }
    if (seen.memoryLimitBytes || (!seen.end.bySignal && seen.end.code == seen.memoryLimitStatus)) {
        return {memoryLimitKind,
                "ended: the model took more than " +
                    (seen.memoryLimitBytes ? std::to_string(*seen.memoryLimitBytes) + " bytes"
                                           : std::string("the memory allowed"))};
    }
#if !defined(_WIN32)
    if (seen.end.bySignal && seen.end.code == SIGXCPU) {
        return {timeoutKind, "ended: " + Doer(seen.phase) +
                                 " took more processor time than --timeout " +
                                 Seconds(seen.timeoutSeconds.value_or(0)) + " s allows"};
    }
#endif
    if (seen.end.bySignal) {
        return {crashedKind,
                "crashed: " + Doer(seen.phase) + " ended with " + SignalName(seen.end.code)};
    }
    return {crashedKind, "crashed: " + Doer(seen.phase) + " ended with status " +
                             std::to_string(seen.end.code) + " before its work was done"};
}

} // namespace orvex_export
