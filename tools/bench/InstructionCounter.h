#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

// The instructions this process retires in user space between Start and Stop,
// the threads it starts meanwhile included, from the processor's own counter
// (Linux perf_event_open, PERF_COUNT_HW_INSTRUCTIONS). Many virtual machines
// and locked-down kernels give no such counter: then Available is false and
// Unavailable says why, and the benchmark prints that instead of a figure.
// Instruction counts hardly move with the machine's load, which is why the
// per-group cost is measured by them and not by time.
class InstructionCounter {
public:
    InstructionCounter();
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;
    ~InstructionCounter();

    bool Available() const { return descriptor_ >= 0; }
    // The reason there is no counter; empty when there is one.
    const std::string& Unavailable() const { return reason_; }
    void Start();
    // The instructions since Start; 0 without a counter.
    std::uint64_t Stop();

private:
    int descriptor_ = -1;
    std::string reason_;
};

} // namespace Orvex
