#pragma once

#include <string>

namespace orvex_export {

// The signal's name as people know it ("SIGSEGV", "SIGXCPU"), or "signal N"
// for one without a name here; what ended a run, a worker or a reader.
std::string SignalName(int sig);

} // namespace orvex_export
