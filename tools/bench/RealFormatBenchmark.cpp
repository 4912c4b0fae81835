#include "RealFormatBenchmark.h"

#include "writer/RealFormatter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Orvex {

namespace {

constexpr std::size_t timedValueCount = 1'000'000;
// The differential run shares the machine: four threads at most.
constexpr unsigned differentialThreads = 4;
constexpr int reportedMismatches = 10;

// memcpy takes over the bits unchanged without breaking the aliasing rules.
double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Values as a model holds them, a third each: coordinates, unit normals and
// texture coordinates, as doubles converted from floats where a file stored
// floats.
const std::vector<double>& ModelValues() {
    // Built once, on first use, from a fixed seed, so that every formatter is timed on the same
    // values in each run.
    static const std::vector<double> values = [] {
        std::mt19937_64 random(13);
        std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_real_distribution<double> uv(0.0, 1.0);
        std::vector<double> result;
        result.reserve(timedValueCount);
        while (result.size() < timedValueCount) {
            result.push_back(coordinate(random));
            result.push_back(static_cast<float>(unit(random)));
            result.push_back(uv(random));
        }
        // Values are added in threes, so the loop ends at 1,000,002 and the last two are cut off.
        result.resize(timedValueCount);
        return result;
    }();
    return values;
}

// The formatter is a template parameter, so the compiler can inline it and no indirect call enters
// the time.
template <class Format> void TimeFormat(benchmark::State& state, Format format) {
    const std::vector<double>& values = ModelValues();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        char* out = buffer.data();
        for (double value : values) {
            // When the longest text and its space might no longer fit, writing starts again at the
            // front. The old text is simply overwritten, but the compiler is made to treat it as
            // used.
            if (static_cast<std::size_t>(out - buffer.data()) >
                buffer.size() - RealFormatter::maxLength - 1) {
                benchmark::DoNotOptimize(buffer.data());
                out = buffer.data();
            }
            out = format(out, value);
            *out++ = ' ';
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    // The count is multiplied by the iterations and divided by the time, then inverted, which
    // gives the time for one value.
    state.counters["ns/value"] = benchmark::Counter(static_cast<double>(values.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The value with index i of the differential run: one in eight each of
// any bit pattern (twice), a pattern below 2^64 from 2^-40 up (where the exact
// formatter does its work), a coordinate, a unit value, a float, a decimal
// tie at the sixth decimal and an exact binary tie, the ties with their
// neighbours.
double DifferentialValue(std::uint64_t i, std::mt19937_64& random) {
    switch (i % 8) {
    case 0:
    case 1:
        return FromBits(random());
    case 2: {
        // The remainder is 0 to 103, so the biased exponent runs from 983 to 1086, that is from
        // 2^-40 up to just below 2^64.
        const std::uint64_t exponent = 1023 - 40 + random() % (1087 - 1023 + 40);
        // The mask keeps the sign and the 52 fraction bits and clears the exponent's place for the
        // one drawn above.
        return FromBits((random() & 0x800FFFFFFFFFFFFFull) | (exponent << 52));
    }
    case 3:
        return std::uniform_real_distribution<double>(-10000.0, 10000.0)(random);
    case 4:
        return std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    case 5:
        return static_cast<float>(std::uniform_real_distribution<double>(-1000.0, 1000.0)(random));
    case 6: {
        // An odd multiple of 0.0000005 lies halfway between two six-decimal numbers: 3 gives
        // 0.0000015, between 0.000001 and 0.000002. Most such products have no exact double, so
        // the value is moved one step to either side.
        const double tie = static_cast<double>(random() % 20000000000ull * 2 + 1) * 5e-7;
        return std::nextafter(tie, (random() & 1) != 0 ? 0.0 : INFINITY);
    }
    default: {
        const int bits = 1 + static_cast<int>(random() % 53);
        // An odd number below 2^53, which a double holds exactly.
        const std::uint64_t odd = (random() & ((std::uint64_t(1) << (bits - 1)) - 1)) * 2 + 1;
        // An odd number over 128 has exactly seven decimals, the last a 5: 1 / 128 = 0.0078125 is
        // a true tie between 0.007812 and 0.007813. The neighbours next to it must round plainly
        // down or up.
        const double tie = std::ldexp(static_cast<double>(odd), -7);
        const std::uint64_t neighbour = random() % 3;
        const double value =
            neighbour == 0 ? tie : std::nextafter(tie, neighbour == 1 ? 0.0 : INFINITY);
        return (random() & 1) != 0 ? value : -value;
    }
    }
}

struct DifferentialResult {
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    // Tells a check that was not run from one that found no mismatches.
    bool ran = false;
};
DifferentialResult differential;

void RunDifferential(benchmark::State& state) {
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex reportLock;
    // The division drops any remainder, so the number checked is later computed from the share and
    // not taken from the constant.
    const std::uint64_t share = differentialValueCount / differentialThreads;
    auto check = [&](unsigned thread) {
        // Each thread has its own generator and seed: the threads test different values, and a run
        // can be repeated exactly.
        std::mt19937_64 random(0x6f72766578ull + thread);
        char expected[RealFormatter::maxLength + 16];
        char actual[RealFormatter::maxLength];
        for (std::uint64_t i = 0; i < share; ++i) {
            const double value = DifferentialValue(i, random);
            const int length = std::snprintf(expected, sizeof expected, "%f", value);
            const char* end = RealFormatter::Format(actual, value);
            // The formatter writes no terminating zero, so the lengths are compared first and then
            // that many bytes.
            if (end - actual == length && std::memcmp(actual, expected, end - actual) == 0) {
                continue;
            }
            // fetch_add gives the count before adding, so the first ten mismatches over all
            // threads are printed and the rest only counted.
            if (mismatches.fetch_add(1) < reportedMismatches) {
                const std::lock_guard<std::mutex> lock(reportLock);
                std::printf("format/differential: bits %016llx: \"%%f\" gives %s, the formatter "
                            "%.*s\n",
                            static_cast<unsigned long long>(Bits(value)), expected,
                            static_cast<int>(end - actual), actual);
            }
        }
    };
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (unsigned thread = 0; thread < differentialThreads; ++thread) {
            threads.emplace_back(check, thread);
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    // The threads are joined by now, so plain fields are enough. The count holds for one pass,
    // which fits the single iteration set at registration.
    differential.ran = true;
    differential.checked = share * differentialThreads;
    differential.mismatches = mismatches.load();
    state.counters["values"] = static_cast<double>(differential.checked);
    state.counters["mismatches"] = static_cast<double>(differential.mismatches);
}

} // namespace

// The part of each name after "format/" must match the list in PrintRealFormatSummary, or its time
// is left out of the summary.
void RegisterRealFormatBenchmarks() {
    benchmark::RegisterBenchmark("format/to_chars", [](benchmark::State& state) {
        TimeFormat(state, [](char* out, double value) {
            return std::to_chars(out, out + RealFormatter::maxLength, value,
                                 std::chars_format::fixed, 6)
                .ptr;
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("format/exact", [](benchmark::State& state) {
        TimeFormat(state,
                   [](char* out, double value) { return RealFormatter::Format(out, value); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("format/exact-limbs", [](benchmark::State& state) {
        TimeFormat(state, [](char* out, double value) {
            return RealFormatter::FormatWithLimbs(out, value);
        });
    })->Unit(benchmark::kMillisecond);
    // Once, however many repetitions the others run: it checks, it does not
    // time.
    benchmark::RegisterBenchmark("format/differential", RunDifferential)
        ->Iterations(1)
        ->Repetitions(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
}

bool PrintRealFormatSummary(const SummaryReporter& reporter) {
    std::printf("\nNumber formatting (\"%%f\" of one value, median (min-max) of the runs, %zu "
                "values of model ranges):",
                timedValueCount);
    bool any = false;
    bool holds = false;
    for (const char* name : {"to_chars", "exact", "exact-limbs"}) {
        const std::vector<double> seconds = reporter.Seconds(std::string("format/") + name);
        if (seconds.empty()) {
            continue;
        }
        const Spread spread = Spread::Of(seconds);
        const double perValue = 1e9 / static_cast<double>(timedValueCount);
        std::printf(" %s %.1f ns (%.1f-%.1f);", name, spread.median * perValue,
                    spread.min * perValue, spread.max * perValue);
        if (std::string(name) == "exact") {
            holds = spread.median * perValue <= 30.0;
        }
        any = true;
    }
    if (any) {
        std::printf(" target: exact within 30 ns: %s\n", holds ? "holds" : "does not hold");
    } else {
        std::printf(" not run\n");
    }
    if (!differential.ran) {
        return true;
    }
    std::printf("Exact formatter against snprintf \"%%f\": %llu values, %llu mismatches\n",
                static_cast<unsigned long long>(differential.checked),
                static_cast<unsigned long long>(differential.mismatches));
    return differential.mismatches == 0;
}

} // namespace Orvex
