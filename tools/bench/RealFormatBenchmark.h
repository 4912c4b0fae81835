#pragma once

#include "SummaryReporter.h"

#include <cstdint>

namespace Orvex {

// The number formatter on its own: "format/to_chars", "format/exact" and
// "format/exact-limbs" time one "%f" value each way over values such as
// models hold; "format/differential" compares the exact formatter with
// snprintf's "%f" on differentialValueCount values (bit patterns across the
// whole exponent range, ties, values of typical model ranges) and prints
// every kind of mismatch it finds.
void RegisterRealFormatBenchmarks();

// Prints the figures of the benchmarks above that ran; gives false when the
// differential run found a mismatch.
bool PrintRealFormatSummary(const SummaryReporter& reporter);

constexpr std::uint64_t differentialValueCount = 100'000'000;

} // namespace Orvex
