#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// What the process that reads a model (the worker) does to itself before it
// reads: the limits the kernel keeps for it, and the files it may still
// open. The platform's calls live here, each with its branch for Linux (and
// POSIX) and for Windows.
//
// Linux: the address space (RLIMIT_AS) and the processor time (RLIMIT_CPU)
// are held to what is given, SIGXFSZ is ignored so that a file past the
// file-size limit (ulimit -f) fails its write with EFBIG instead of ending
// the process, and the process is killed when the one that started it dies.
// Windows: the supervisor would put the worker into a Job Object with a
// memory limit; not built yet, so exports there run in one process.
struct ProcessLimits {
    std::optional<std::uint64_t> addressSpaceBytes;
    std::optional<std::uint64_t> cpuSeconds;
};

// Room in a worker's address space for what it maps besides the model: its
// code and libraries, the reading thread's stack (reserved, and mostly never
// touched) and the allocator's arenas of the writer threads.
constexpr std::uint64_t workerMappingBytes = std::uint64_t{1} << 30;

// Half the machine's memory: what a worker may take unless --max-memory
// allows less. 0 when the system doesn't tell.
std::uint64_t DefaultWorkerMemoryBytes();

// Whether the worker confines itself with Landlock: unless the environment
// variable ORVEX_OBJ_EXPORT_LANDLOCK is "off" (for tests, and for a system
// where it gets in the way).
bool WorkerLandlockWanted();

// The paragraph of --help on the bounds in force on the running system: the
// worker's memory, and whether Landlock confines it.
std::string WorkerBoundsHelpText();

// What a worker's environment gets in a build under AddressSanitizer, so
// that a signal or an allocation past its limit ends it as it ends a
// release build's worker (ASan would catch either and exit with status 1):
// "ASAN_OPTIONS=..." with handle_segv=0 and allocator_may_return_null=1
// after this process's options. Empty in other builds.
std::string WorkerSanitizerOptions();

// Throws std::runtime_error naming the limit and the reason.
void ApplyProcessLimits(const ProcessLimits& limits);

// The machine's physical memory in bytes; 0 where the system can't tell.
std::uint64_t PhysicalMemoryBytes();

// Landlock's ABI version as the running kernel offers it; 0 without
// Landlock (another system, an older kernel, or Landlock switched off at
// boot).
int LandlockAbi();

// The folders and files the process may still read and those it may write
// below, everything else closed to it from now on, for it and for the
// threads and processes it starts (Landlock). The system's shared libraries
// and locale files stay readable. Gives an empty text when the process is
// confined, or else why not ("the kernel offers no Landlock"); nothing is
// closed then.
std::string ConfineFileAccess(const std::vector<boost::filesystem::path>& readable,
                              const std::vector<boost::filesystem::path>& writable);

} // namespace orvex_export
