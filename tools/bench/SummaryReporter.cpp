#include "SummaryReporter.h"

#include <algorithm>

namespace Orvex {

Spread Spread::Of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Spread spread;
    spread.count = values.size();
    spread.min = values.front();
    spread.max = values.back();
    const std::size_t middle = values.size() / 2;
    spread.median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return spread;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
            continue;
        }
        const auto iterations = static_cast<double>(run.iterations);
        runs_[run.run_name.function_name].push_back(
            {run.real_accumulated_time / iterations, run.cpu_accumulated_time / iterations});
    }
    ConsoleReporter::ReportRuns(runs);
}

std::vector<double> SummaryReporter::Seconds(const std::string& name) const {
    std::vector<double> seconds;
    const auto found = runs_.find(name);
    if (found != runs_.end()) {
        for (const Measured& measured : found->second) {
            seconds.push_back(measured.seconds);
        }
    }
    return seconds;
}

std::vector<double> SummaryReporter::CpuSeconds(const std::string& name) const {
    std::vector<double> seconds;
    const auto found = runs_.find(name);
    if (found != runs_.end()) {
        for (const Measured& measured : found->second) {
            seconds.push_back(measured.cpuSeconds);
        }
    }
    return seconds;
}

bool SummaryReporter::MedianSeconds(const std::string& name, double& seconds) const {
    const std::vector<double> all = Seconds(name);
    if (all.empty()) {
        return false;
    }
    seconds = Spread::Of(all).median;
    return true;
}

std::vector<double> SummaryReporter::RoundRatios(const std::vector<double>& numerator,
                                                 const std::vector<double>& denominator) {
    std::vector<double> ratios;
    for (std::size_t k = 0; k < std::min(numerator.size(), denominator.size()); ++k) {
        ratios.push_back(numerator[k] / denominator[k]);
    }
    return ratios;
}

} // namespace Orvex
