#pragma once

#include "base/ExportTotals.h"
#include "base/ExportWarning.h"
#include "output/WrittenFiles.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orvex_export {

// What one run did, for programs: the record --report writes, one JSON
// object on one line, so that a batch can gather one line per model (JSON
// Lines). README lists its fields. Text that is no UTF-8 (a path's bytes)
// is written with U+FFFD in place of the bytes that are none.
class ExportReport {
public:
    // Raised whenever a field changes meaning or goes away; fields added
    // keep it.
    static constexpr int formatVersion = 1;

    // UTF-8 paths as given on the command line.
    std::string input;
    std::string output;
    // "exported", "failed" or "interrupted", with the program's exit status.
    std::string status = "failed";
    int exitCode = 1;
    // For a failed or interrupted run: the kind's name (FailureKindName),
    // and the message printed.
    std::string errorKind;
    std::string errorMessage;
    std::vector<WrittenFile> files;
    ExportTotals totals;
    std::uint64_t texturesMissing = 0;
    std::vector<ExportWarning> warnings;
    // Of each phase that ran; 0 for the others.
    double importSeconds = 0;
    double conversionSeconds = 0;
    double writeSeconds = 0;
    double totalSeconds = 0;
    std::uint64_t peakMemoryBytes = 0;

    // The sum of the sizes of the files listed.
    std::uint64_t BytesWritten() const;

    // The record as one line of JSON, ending in "\n".
    std::string JsonLine() const;

    // Writes JsonLine() to path. The file is written beside its target
    // under a temporary name and renamed over it, so an earlier report is
    // replaced only by a whole one. Throws OutputError naming the path and
    // the reason.
    void Write(const boost::filesystem::path& path) const;
};

} // namespace orvex_export
