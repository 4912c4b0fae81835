#include "SummaryReporter.h"

#include <algorithm>

namespace Orvex {

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        const auto [entry, added] = bestSeconds_.emplace(run.run_name.function_name, seconds);
        if (!added) {
            entry->second = std::min(entry->second, seconds);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

bool SummaryReporter::BestSeconds(const std::string& name, double& seconds) const {
    const auto found = bestSeconds_.find(name);
    if (found == bestSeconds_.end()) {
        return false;
    }
    seconds = found->second;
    return true;
}

} // namespace Orvex
