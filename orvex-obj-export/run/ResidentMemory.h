#pragma once

#include <cstdint>

namespace orvex_export {

// The memory this process holds now: its resident set on Linux, its working
// set on Windows, its peak resident set elsewhere. 0 where the system can't
// tell.
std::uint64_t ResidentMemoryBytes();

// The most memory this process has held so far: its peak resident set (its
// peak working set on Windows). 0 where the system can't tell.
std::uint64_t PeakMemoryBytes();

} // namespace orvex_export
