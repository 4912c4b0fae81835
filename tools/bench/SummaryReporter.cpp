/*
 * Keeps, for each benchmark function name, the lowest real time per iteration among the runs
 * reported, and passes all the runs on to the console output. The two lookups read the map that
 * ReportRuns fills, so they find nothing before the benchmarks have run.
 */
#include "SummaryReporter.h"

#include <algorithm>

namespace Orvex {

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregates such as a mean are no measurements of their own, and zero iterations would
        // divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        const auto iterations = static_cast<double>(run.iterations);
        const Best measured{run.real_accumulated_time / iterations,
                            run.cpu_accumulated_time / iterations};
        const auto [entry, added] = best_.emplace(run.run_name.function_name, measured);
        if (!added && measured.seconds < entry->second.seconds) {
            entry->second = measured;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

bool SummaryReporter::BestSeconds(const std::string& name, double& seconds) const {
    const auto found = best_.find(name);
    if (found == best_.end()) {
        return false;
    }
    seconds = found->second.seconds;
    return true;
}

bool SummaryReporter::BestCpuSeconds(const std::string& name, double& seconds) const {
    const auto found = best_.find(name);
    if (found == best_.end()) {
        return false;
    }
    seconds = found->second.cpuSeconds;
    return true;
}

} // namespace Orvex
