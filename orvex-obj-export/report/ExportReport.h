#pragma once

#include "base/ExportTotals.h"
#include "base/ExportWarning.h"
#include "output/WrittenFiles.h"
#include "report/ExportSettings.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

struct CommandLine;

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
    // The CRC-32 of each of files (ChecksumFiles); none for the texture
    // folder or a file that can't be read.
    std::vector<std::optional<std::uint32_t>> checksums;
    ExportTotals totals;
    std::uint64_t texturesMissing = 0;
    std::vector<ExportWarning> warnings;
    // Of each phase that ran; 0 for the others.
    double importSeconds = 0;
    double conversionSeconds = 0;
    double writeSeconds = 0;
    double totalSeconds = 0;
    std::uint64_t peakMemoryBytes = 0;
    // The input's size and modification time (seconds since the epoch), when
    // they could be read.
    std::optional<std::uint64_t> inputBytes;
    std::optional<std::int64_t> inputModified;
    // The options the export was given, as given and in their order, but
    // for the report's own, --quiet and --threads.
    std::vector<std::string> options;
    ExportSettings settings;
    MakerVersions versions = MakerVersions::OfThisProgram();

    // The report of an export of input to output as commandLine asks, before
    // it runs: the paths, the input's size and time, the options (but
    // --threads, whose count leaves the files as they are) and the settings.
    static ExportReport Describing(const CommandLine& commandLine,
                                   const boost::filesystem::path& input,
                                   const boost::filesystem::path& output);

    // Reads the files listed for their checksums, which the report then
    // lists with them ("crc32") for --skip-existing.
    void ChecksumFiles();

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
