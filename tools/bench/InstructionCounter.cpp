/*
 * Counts instructions through a perf_event_open descriptor that the constructor opens and the
 * destructor closes. Start and Stop work on that descriptor and do nothing without one, so callers
 * need no check before calling them.
 */
#include "InstructionCounter.h"

#if defined(__linux__)
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace Orvex {

#if defined(__linux__)

InstructionCounter::InstructionCounter() {
    perf_event_attr attributes{};
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.size = sizeof attributes;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    attributes.disabled = 1;
    // Threads started after the counter opens count into it too.
    attributes.inherit = 1;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    // Pid 0 and CPU -1 mean the calling thread on whichever processor it runs; the second -1 means
    // no event group.
    const long descriptor = syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0);
    if (descriptor < 0) {
        reason_ = std::string("perf_event_open: ") + std::strerror(errno);
        return;
    }
    descriptor_ = static_cast<int>(descriptor);
}

InstructionCounter::~InstructionCounter() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void InstructionCounter::Start() {
    if (descriptor_ >= 0) {
        // The count outlives a Stop, so it is set to zero before each new measurement.
        ioctl(descriptor_, PERF_EVENT_IOC_RESET, 0);
        ioctl(descriptor_, PERF_EVENT_IOC_ENABLE, 0);
    }
}

std::uint64_t InstructionCounter::Stop() {
    if (descriptor_ < 0) {
        return 0;
    }
    ioctl(descriptor_, PERF_EVENT_IOC_DISABLE, 0);
    std::uint64_t count = 0;
    if (read(descriptor_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
        return 0;
    }
    return count;
}

#else

// descriptor_ stays -1, so Available is false.
InstructionCounter::InstructionCounter() : reason_("no instruction counter on this system") {}
InstructionCounter::~InstructionCounter() = default;
void InstructionCounter::Start() {}
std::uint64_t InstructionCounter::Stop() {
    return 0;
}

#endif

} // namespace Orvex
