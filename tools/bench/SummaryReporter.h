#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace Orvex {

// The console report of Google Benchmark, which also keeps the best time of
// every benchmark, so that the program can set the exporter against the floor
// once all have run. The best of several repetitions is the one least
// disturbed by the rest of the machine.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds of one iteration at best, by registered name; absent when the
    // benchmark did not run or failed.
    bool BestSeconds(const std::string& name, double& seconds) const;
    // The CPU seconds of that best iteration: the process's, for a benchmark
    // that measures them (MeasureProcessCPUTime), else the calling thread's.
    bool BestCpuSeconds(const std::string& name, double& seconds) const;

private:
    struct Best {
        double seconds;
        double cpuSeconds;
    };
    std::map<std::string, Best> best_;
};

} // namespace Orvex
