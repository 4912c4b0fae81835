#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Orvex {

// The median of some figures, and their least and greatest.
struct Spread {
    double median = 0.0;
    double min = 0.0;
    double max = 0.0;
    std::size_t count = 0;

    // Of values, which must not be empty.
    static Spread Of(std::vector<double> values);
};

// The console report of Google Benchmark, which also keeps the time of every
// run of every benchmark, so that the program can set the exporter against
// the floor once all have run. With repetitions in shuffled order (as
// scripts/benchmark.sh runs them), the k-th runs of two benchmarks are a
// round: they ran near each other in time, and their ratio is one round's.
// Figures are medians over the rounds, beside their least and greatest: one
// run on a shared machine can differ from the next by a third or more.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds of one iteration in each run, in the order the runs ended, by
    // registered name; empty when the benchmark did not run or failed.
    std::vector<double> Seconds(const std::string& name) const;
    // The CPU seconds of each run: the process's, for a benchmark that
    // measures them (MeasureProcessCPUTime), else the calling thread's.
    std::vector<double> CpuSeconds(const std::string& name) const;
    // Whether name ran, and its median seconds.
    bool MedianSeconds(const std::string& name, double& seconds) const;
    // numerator's k-th figure over denominator's, for every k both have.
    static std::vector<double> RoundRatios(const std::vector<double>& numerator,
                                           const std::vector<double>& denominator);

private:
    struct Measured {
        double seconds;
        double cpuSeconds;
    };
    std::map<std::string, std::vector<Measured>> runs_;
};

} // namespace Orvex
