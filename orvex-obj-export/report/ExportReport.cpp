#include "report/ExportReport.h"

#include "base/OutputError.h"
#include "base/PathText.h"
#include "output/WholeFile.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orvex_export {

namespace fs = boost::filesystem;
// Fields in the order README lists them, the format first.
using json = nlohmann::ordered_json;

namespace {

// Milliseconds are all a phase's time is worth.
double Rounded(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

} // namespace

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
    for (const WrittenFile& file : files) {
        json entry = {{"kind", file.kind}, {"path", Utf8FromPath(file.path)}};
        if (file.kind != "texture-folder") {
            entry["bytes"] = file.bytes;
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
    // Paths and names come from the file system and the model, in any bytes.
    return record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void ExportReport::Write(const fs::path& path) const {
    WriteWholeFile(path, JsonLine(), "report");
}

} // namespace orvex_export
