/*
 * Reads resident memory from /proc/self/status and getrusage. Reset decides which source PeakBytes
 * uses from then on, through a flag shared by the whole process.
 */
#include "PeakMemory.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace Orvex {

namespace {

bool peakIsSinceReset = false;

// A "Name:   123 kB" line of /proc/self/status, in bytes; 0 when unreadable.
std::uint64_t StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow at once, so a name does not match a longer field that begins with
        // it.
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
            line[name.size()] == ':') {
            // stoull skips the blanks and stops before "kB": 123 kB gives 125952.
            return std::stoull(line.substr(name.size() + 1)) * 1024;
        }
    }
    return 0;
}

std::uint64_t ProcessPeakBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
#if defined(__APPLE__)
    // macOS gives ru_maxrss in bytes, Linux in kilobytes.
    return static_cast<std::uint64_t>(usage.ru_maxrss);
#else
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#endif
}

} // namespace

bool PeakMemory::Reset() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    // "5" sets the peak resident size back to the current one.
    clearRefs << "5";
    // Sends the write now, so that a refusal shows in good().
    clearRefs.flush();
    peakIsSinceReset = clearRefs.good() && StatusField("VmHWM") != 0;
    return peakIsSinceReset;
}

bool PeakMemory::PeakIsSinceReset() {
    return peakIsSinceReset;
}

std::uint64_t PeakMemory::CurrentBytes() {
    return StatusField("VmRSS");
}

std::uint64_t PeakMemory::PeakBytes() {
    return peakIsSinceReset ? StatusField("VmHWM") : ProcessPeakBytes();
}

} // namespace Orvex
