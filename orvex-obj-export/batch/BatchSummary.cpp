#include "batch/BatchSummary.h"

#include "base/CountText.h"
#include "base/FailureKind.h"
#include "base/OutputError.h"
#include "base/PathText.h"
#include "base/Terminal.h"
#include "output/WholeFile.h"
#include "report/ExportReport.h"

#include <boost/filesystem/operations.hpp>
#include <fstream>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>

namespace orvex_export {

namespace fs = boost::filesystem;
using json = nlohmann::ordered_json;

namespace {

const char* const programName = "orvex-obj-export";
// More than any report of a model, or a manifest of millions of models,
// holds.
constexpr std::uintmax_t largestFile = std::uintmax_t{1} << 30;

struct Listed {
    fs::path input;
    fs::path output;
};

std::optional<std::string> WholeText(const fs::path& path) {
    boost::system::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > largestFile || error) {
        return std::nullopt;
    }
    std::ifstream file(StreamPath(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return text;
}

// The models of a manifest, as scripts/batch/manifest.sh reads it.
std::vector<Listed> ManifestModels(const fs::path& manifest) {
    const std::optional<std::string> text = WholeText(manifest);
    if (!text) {
        throw std::runtime_error("cannot read the manifest '" + Utf8FromPath(manifest) + "'");
    }
    const fs::path folder = fs::absolute(manifest).parent_path();
    const auto resolved = [&folder](const std::string& path) {
        const fs::path given = PathFromUtf8(path);
        return given.is_absolute() ? given : folder / given;
    };
    std::vector<Listed> models;
    std::istringstream lines(*text);
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size() ||
            line.find('\t', tab + 1) != std::string::npos) {
            throw std::runtime_error(Utf8FromPath(manifest) + ":" + std::to_string(number) +
                                     ": not INPUT TAB OUTPUT");
        }
        models.push_back({resolved(line.substr(0, tab)), resolved(line.substr(tab + 1))});
    }
    return models;
}

fs::path SharedFolder(const std::vector<Listed>& models) {
    fs::path shared = models.front().output.parent_path().lexically_normal();
    for (const Listed& model : models) {
        const fs::path folder = model.output.parent_path().lexically_normal();
        fs::path common;
        auto a = shared.begin();
        auto b = folder.begin();
        for (; a != shared.end() && b != folder.end() && *a == *b; ++a, ++b) {
            common /= *a;
        }
        shared = common;
    }
    return shared;
}

std::optional<json> ReportOf(const Listed& model) {
    fs::path file = model.output;
    file += ".report.json";
    const std::optional<std::string> text = WholeText(file);
    if (!text) {
        return std::nullopt;
    }
    json record = json::parse(*text, nullptr, false);
    if (!record.is_object() || record.value("format", "") != "orvex-obj-export report" ||
        record.value("input", "") != Utf8FromPath(model.input) ||
        !record.value("exitCode", json()).is_number_integer()) {
        return std::nullopt;
    }
    return record;
}

// The status convert-one.sh recorded, when it recorded one.
std::optional<int> StatusOf(const Listed& model) {
    fs::path file = model.output;
    file += ".status";
    const std::optional<std::string> text = WholeText(file);
    if (!text || text->empty() || text->size() > 4) {
        return std::nullopt;
    }
    try {
        return std::stoi(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int SummarizeBatch(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    std::vector<Listed> models;
    try {
        models = ManifestModels(commandLine.summarize);
    } catch (const std::exception& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n";
        return 1;
    }
    std::string lines;
    std::size_t converted = 0;
    std::size_t failed = 0;
    std::size_t notRun = 0;
    bool interrupted = false;
    double seconds = 0;
    int status = 0;
    for (const Listed& model : models) {
        std::optional<json> record = ReportOf(model);
        const std::optional<int> recorded = StatusOf(model);
        if (!record && recorded && *recorded != 0) {
            ExportReport report = ExportReport::Describing(commandLine, model.input, model.output);
            report.errorKind = FailureKindName(FailureKind::Crashed);
            report.errorMessage = "the export of '" + Utf8FromPath(model.input) +
                                  "' crashed: it ended with status " + std::to_string(*recorded) +
                                  " without a complete report";
            report.exitCode = FailureExitStatus(FailureKind::Crashed);
            record = json::parse(report.JsonLine());
        }
        if (!record) {
            ++notRun;
            status = std::max(status, 1);
            continue;
        }
        const int exitCode = (*record)["exitCode"].get<int>();
        converted += exitCode == 0 ? 1 : 0;
        failed += exitCode != 0 ? 1 : 0;
        interrupted = interrupted || record->value("status", "") == "interrupted";
        status = std::max(status, exitCode);
        seconds += record->value("seconds", json::object()).value("total", 0.0);
        lines += record->dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }
    json summary;
    summary["format"] = "orvex-obj-export batch summary";
    summary["formatVersion"] = 1;
    summary["models"] = models.size();
    summary["converted"] = converted;
    summary["skipped"] = 0;
    summary["failed"] = failed;
    summary["notRun"] = notRun;
    summary["interrupted"] = interrupted;
    summary["exitCode"] = status;
    summary["seconds"] = std::round(seconds * 1000.0) / 1000.0;
    lines += summary.dump() + "\n";
    if (commandLine.reportToStandardOutput) {
        out << lines << std::flush;
        return status;
    }
    const fs::path records = !commandLine.report.empty() ? commandLine.report
                             : models.empty() ? fs::absolute(commandLine.summarize).parent_path() /
                                                    "orvex-obj-export.jsonl"
                                              : SharedFolder(models) / "orvex-obj-export.jsonl";
    try {
        WriteWholeFile(records, lines, "reports");
    } catch (const OutputError& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n";
        return std::max(status, 3);
    }
    if (!commandLine.quiet) {
        out << Counted(models.size(), "model", "models") << ": " << converted << " converted, "
            << failed << " failed, " << notRun << " not run; reports in '"
            << Printable(Utf8FromPath(records)) << "'\n";
    }
    return status;
}

} // namespace orvex_export
