#pragma once

#include "base/ExportWarning.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// The program's end of the worker's pipe: takes the bytes as they come and
// makes the frames of them that WorkerChannel describes. Text is handed on
// at once; the rest is kept for what the run's end needs. Lines that don't
// parse are skipped (the half frame an allocation failure cut short).
class WorkerFrames {
public:
    // Called with the stream ("out" or "err") and its text.
    explicit WorkerFrames(std::function<void(const std::string&, const std::string&)> onText);

    void Feed(const std::string& bytes);

    struct Report {
        std::string line;
        int status = 1;
        bool write = false;
    };

    bool Ready() const { return ready_; }
    // The last phase the worker began: "" before the reading.
    const std::string& Phase() const { return phase_; }
    const std::vector<ExportWarning>& Warnings() const { return warnings_; }
    const std::optional<Report>& EndReport() const { return report_; }
    // The limit of a failed allocation, when one failed.
    const std::optional<std::uint64_t>& MemoryLimit() const { return memoryLimit_; }

private:
    void Take(const std::string& line);

    std::function<void(const std::string&, const std::string&)> onText_;
    std::string pending_;
    bool ready_ = false;
    std::string phase_;
    std::vector<ExportWarning> warnings_;
    std::optional<Report> report_;
    std::optional<std::uint64_t> memoryLimit_;
};

} // namespace orvex_export
