#include "report/ExportReport.h"

#include "base/OutputError.h"
#include "base/PathText.h"
#include "options/CommandLine.h"
#include "output/WholeFile.h"
#include "report/FileChecksum.h"

#include <boost/filesystem/operations.hpp>

#include <nlohmann/json.hpp>

#include <cmath>

namespace orvex_export {

namespace fs = boost::filesystem;
// Fields in the order orvex-obj-export/README.md lists them, the format first.
using json = nlohmann::ordered_json;

namespace {

// Milliseconds are all a phase's time is worth.
double Rounded(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

} // namespace

ExportReport ExportReport::Describing(const CommandLine& commandLine, const fs::path& input,
                                      const fs::path& output) {
    ExportReport report;
    report.input = Utf8FromPath(input);
    report.output = Utf8FromPath(output);
    boost::system::error_code sizeError;
    boost::system::error_code timeError;
    const std::uintmax_t bytes = fs::file_size(input, sizeError);
    const std::time_t modified = fs::last_write_time(input, timeError);
    if (!sizeError && !timeError) {
        report.inputBytes = bytes;
        report.inputModified = static_cast<std::int64_t>(modified);
    }
    const std::vector<std::string>& given = commandLine.workerOptions;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "--threads") {
            ++i;
        } else if (given[i].compare(0, 10, "--threads=") != 0) {
            report.options.push_back(given[i]);
        }
    }
    report.settings = ExportSettings::Of(commandLine);
    return report;
}

void ExportReport::ChecksumFiles() {
    checksums.clear();
    for (const WrittenFile& file : files) {
        checksums.push_back(file.kind == "texture-folder" ? std::nullopt : FileChecksum(file.path));
    }
}

std::uint64_t ExportReport::BytesWritten() const {
    std::uint64_t bytes = 0;
    for (const WrittenFile& file : files) {
        bytes += file.bytes;
    }
    return bytes;
}

std::string ExportReport::JsonLine() const {
    json record;
    record["format"] = "orvex-obj-export report";
    record["formatVersion"] = formatVersion;
    record["input"] = input;
    record["output"] = output;
    record["status"] = status;
    record["exitCode"] = exitCode;
    if (!errorKind.empty()) {
        record["error"] = {{"kind", errorKind}, {"message", errorMessage}};
    }
    json written = json::array();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const WrittenFile& file = files[i];
        json entry = {{"kind", file.kind}, {"path", Utf8FromPath(file.path)}};
        if (file.kind != "texture-folder") {
            entry["bytes"] = file.bytes;
        }
        if (i < checksums.size() && checksums[i]) {
            entry["crc32"] = *checksums[i];
        }
        written.push_back(entry);
    }
    record["files"] = written;
    record["bytesWritten"] = BytesWritten();
    record["counts"] = {
        {"objFiles", totals.filesWritten},   {"groups", totals.groups},
        {"vertices", totals.vertices},       {"facets", totals.facets},
        {"materials", totals.materials},     {"texturesCopied", totals.texturesCopied},
        {"texturesMissing", texturesMissing}};
    json warningList = json::array();
    for (const ExportWarning& warning : warnings) {
        warningList.push_back({{"kind", warning.kind},
                               {"message", warning.message},
                               {"path", warning.path},
                               {"leftOut", warning.leftOut}});
    }
    record["warnings"] = warningList;
    record["seconds"] = {{"import", Rounded(importSeconds)},
                         {"conversion", Rounded(conversionSeconds)},
                         {"write", Rounded(writeSeconds)},
                         {"total", Rounded(totalSeconds)}};
    record["peakMemoryBytes"] = peakMemoryBytes;
    if (inputBytes) {
        record["inputBytes"] = *inputBytes;
    }
    if (inputModified) {
        record["inputModified"] = *inputModified;
    }
    record["options"] = options;
    record["settings"] = {{"perPart", settings.perPart},
                          {"strict", settings.strict},
                          {"triangulate", settings.triangulate},
                          {"scale", settings.scale},
                          {"rotation", settings.rotation},
                          {"textureRoots", settings.textureRoots},
                          {"maxTextureBytes", settings.maxTextureBytes}};
    record["versions"] = {{"orvex-obj-export", versions.program},
                          {"orvex_obj_consumer", versions.plugin},
                          {"assimp", versions.assimp}};
    // Paths and names come from the file system and the model, in any bytes.
    return record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void ExportReport::Write(const fs::path& path) const {
    WriteWholeFile(path, JsonLine(), "report");
}

} // namespace orvex_export
