#pragma once

#include <cstdint>

namespace Orvex {

// The resident memory of this process, for the benchmark's memory figures.
//
// On Linux the kernel's high-water mark can be set back to the current
// resident size (/proc/self/clear_refs), so a peak is that of what ran since
// Reset. Elsewhere, or where that is refused, the peak is the whole process's
// so far (getrusage), and PeakIsSinceReset says so.
class PeakMemory {
public:
    // Starts a measurement; gives whether the peak now starts afresh.
    static bool Reset();
    static bool PeakIsSinceReset();
    static std::uint64_t CurrentBytes();
    static std::uint64_t PeakBytes();
};

} // namespace Orvex
