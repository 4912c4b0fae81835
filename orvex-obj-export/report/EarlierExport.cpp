#include "report/EarlierExport.h"

#include "base/PathText.h"
#include "report/FileChecksum.h"

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <nlohmann/json.hpp>

#include <iterator>

namespace orvex_export {

namespace fs = boost::filesystem;
using json = nlohmann::ordered_json;

namespace {

// More than any report of a model holds: the warnings it lists are bounded.
constexpr std::uintmax_t largestReport = std::uintmax_t{64} << 20;

std::optional<json> ReportIn(const fs::path& path) {
    boost::system::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > largestReport || error) {
        return std::nullopt;
    }
    std::ifstream file(StreamPath(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    json record = json::parse(text, nullptr, false);
    if (!record.is_object() || record.value("format", "") != "orvex-obj-export report") {
        return std::nullopt;
    }
    return record;
}

bool FilesStillThere(const json& files) {
    if (!files.is_array()) {
        return false;
    }
    for (const json& file : files) {
        if (!file.is_object() || !file.value("path", json()).is_string()) {
            return false;
        }
        const fs::path path = PathFromUtf8(file["path"].get<std::string>());
        boost::system::error_code error;
        if (file.value("kind", "") == "texture-folder") {
            if (!fs::is_directory(path, error)) {
                return false;
            }
        } else if (!fs::is_regular_file(path, error) ||
                   file.value("bytes", json()) != fs::file_size(path, error) || error ||
                   !file.value("crc32", json()).is_number_unsigned()) {
            return false;
        }
    }
    // Sizes first, for all: a file that is gone costs no reading of the
    // others.
    for (const json& file : files) {
        if (file.value("kind", "") == "texture-folder") {
            continue;
        }
        const std::optional<std::uint32_t> checksum =
            FileChecksum(PathFromUtf8(file["path"].get<std::string>()));
        if (!checksum || file["crc32"] != *checksum) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> StandingExport(const fs::path& reportFile, const ExportReport& wanted) {
    if (!wanted.inputBytes || !wanted.inputModified) {
        return std::nullopt;
    }
    const std::optional<json> earlier = ReportIn(reportFile);
    if (!earlier) {
        return std::nullopt;
    }
    const json now = json::parse(wanted.JsonLine());
    const auto field = [&earlier](const char* name) { return earlier->value(name, json()); };
    if (field("status") != "exported" || field("exitCode") != 0) {
        return std::nullopt;
    }
    for (const char* same :
         {"input", "output", "inputBytes", "inputModified", "settings", "versions"}) {
        if (field(same) != now[same]) {
            return std::nullopt;
        }
    }
    if (!FilesStillThere(field("files"))) {
        return std::nullopt;
    }
    return earlier->dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace orvex_export
