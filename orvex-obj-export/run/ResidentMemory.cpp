#include "run/ResidentMemory.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#if defined(__linux__)
#include <unistd.h>

#include <fstream>
#endif
#endif

namespace orvex_export {

std::uint64_t ResidentMemoryBytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters = {};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == 0) {
        return 0;
    }
    return counters.WorkingSetSize;
#elif defined(__linux__)
    // Pages: the program's size, then its resident set.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? resident * static_cast<std::uint64_t>(pageSize) : 0;
#else
    struct rusage usage = {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
    // Bytes on macOS and the BSDs.
    return static_cast<std::uint64_t>(usage.ru_maxrss);
#endif
}

std::uint64_t PeakMemoryBytes() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters = {};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == 0) {
        return 0;
    }
    return counters.PeakWorkingSetSize;
#else
    struct rusage usage = {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
#if defined(__linux__)
    // Kilobytes on Linux.
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#else
    return static_cast<std::uint64_t>(usage.ru_maxrss);
#endif
#endif
}

} // namespace orvex_export
