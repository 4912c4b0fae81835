#include "ExportReport.h"

#include "OutputError.h"
#include "PathText.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

namespace orvex_export {

namespace fs = boost::filesystem;
// Fields in the order README lists them, the format first.
using json = nlohmann::ordered_json;

namespace {

// Milliseconds are all a phase's time is worth.
double Rounded(double seconds) {
    // Halves round away from zero: 1.23456 s becomes 1234.56, then 1235, then 1.235. A phase under
    // half a millisecond comes out as 0.
    return std::round(seconds * 1000.0) / 1000.0;
}

std::string RandomHex() {
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> bits;
    const std::uint64_t value = bits(device);
    std::string hex;
    for (int shift = 60; shift >= 0; shift -= 4) {
        hex += "0123456789abcdef"[(value >> shift) & 0xF];
    }
    return hex;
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
    // A run without an error kind has no "error" key at all, so readers must test for it.
    if (!errorKind.empty()) {
        record["error"] = {{"kind", errorKind}, {"message", errorMessage}};
    }
    // Made an array explicitly: a default json value is null, and a run without files would print
    // null instead of [].
    json written = json::array();
    for (const WrittenFile& file : files) {
        json entry = {{"kind", file.kind}, {"path", Utf8FromPath(file.path)}};
        // A folder's entry goes without "bytes", though BytesWritten adds the field for every
        // entry.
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

void ExportReport::Write(const std::string& utf8Path, std::ostream& out) const {
    const std::string line = JsonLine();
    if (utf8Path == "-") {
        out << line << std::flush;
        return;
    }
    const fs::path target = PathFromUtf8(utf8Path);
    const fs::path temporary = target.parent_path() / PathFromUtf8(Utf8FromPath(target.filename()) +
                                                                   ".orvex-tmp-" + RandomHex());
    std::string reason;
    {
        fs::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            reason = "it can't be created";
        } else if (!(file << line) || !file.flush()) {
            reason = "it can't be written in full";
        }
        file.close();
        if (reason.empty() && file.fail()) {
            reason = "it can't be written in full";
        }
    }
    boost::system::error_code error;
    if (reason.empty()) {
        fs::rename(temporary, target, error);
        if (!error) {
            return;
        }
        reason = error.message();
    }
    fs::remove(temporary, error);
    throw OutputError("cannot write the report '" + utf8Path + "': " + reason);
}

} // namespace orvex_export
