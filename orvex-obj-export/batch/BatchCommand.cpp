#include "batch/BatchCommand.h"

#include "base/CountText.h"
#include "base/OutputError.h"
#include "base/PathText.h"
#include "base/Terminal.h"
#include "batch/BatchManifest.h"
#include "batch/WorkerProcess.h"
#include "output/WholeFile.h"
#include "report/ExportReport.h"
#include "run/InterruptSignals.h"
#include "run/ProgressLine.h"

#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <thread>

namespace orvex_export {

namespace fs = boost::filesystem;
using json = nlohmann::ordered_json;

namespace {

const char* const programName = "orvex-obj-export";
// More than any report of a model holds: the warnings it lists are bounded.
constexpr std::uintmax_t largestReport = std::uintmax_t{64} << 20;
// What of a worker's messages is passed on.
constexpr std::size_t largestLog = 64 << 10;

std::string Quoted(const fs::path& path) {
    return "'" + Utf8FromPath(path) + "'";
}

fs::path ReportBeside(const fs::path& output) {
    fs::path report = output;
    report += ".report.json";
    return report;
}

// The input's size and time, as a report keeps them for --skip-existing.
struct InputStamp {
    bool known = false;
    std::uintmax_t bytes = 0;
    std::int64_t modified = 0;
};

InputStamp StampOf(const fs::path& input) {
    boost::system::error_code sizeError;
    boost::system::error_code timeError;
    InputStamp stamp;
    stamp.bytes = fs::file_size(input, sizeError);
    stamp.modified = static_cast<std::int64_t>(fs::last_write_time(input, timeError));
    stamp.known = !sizeError && !timeError;
    return stamp;
}

// The whole file when it is a regular file of at most limit bytes.
std::optional<std::string> SmallFile(const fs::path& path, std::uintmax_t limit) {
    boost::system::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > limit || error) {
        return std::nullopt;
    }
    std::ifstream file(StreamPath(path), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return text;
}

std::optional<json> ReportIn(const fs::path& path) {
    const std::optional<std::string> text = SmallFile(path, largestReport);
    if (!text) {
        return std::nullopt;
    }
    json record = json::parse(*text, nullptr, false);
    if (!record.is_object() || record.value("format", "") != "orvex-obj-export report") {
        return std::nullopt;
    }
    return record;
}

// The options a model's export was given, as its report keeps them for
// --skip-existing: the batch's options for every model as given, in their
// order, without --threads, whose count leaves the files as they are.
json ExportOptions(const std::vector<std::string>& workerOptions) {
    json options = json::array();
    for (std::size_t i = 0; i < workerOptions.size(); ++i) {
        if (workerOptions[i] == "--threads") {
            ++i;
        } else if (workerOptions[i].compare(0, 10, "--threads=") != 0) {
            options.push_back(workerOptions[i]);
        }
    }
    return options;
}

// Whether the report beside the model's output tells of a successful export
// of the same input with the same options, whose files are all there with
// the sizes it lists. A report without options (an earlier version's) tells
// of none: the model is converted again.
bool EarlierExportStands(const ManifestEntry& entry, const InputStamp& stamp, const json& options,
                         json& record) {
    const std::optional<json> earlier = ReportIn(ReportBeside(entry.output));
    if (!stamp.known || !earlier) {
        return false;
    }
    const json& report = *earlier;
    const auto field = [&report](const char* name) { return report.value(name, json()); };
    if (field("status") != "exported" || field("exitCode") != 0 ||
        field("input") != Utf8FromPath(entry.input) || field("inputBytes") != stamp.bytes ||
        field("inputModified") != stamp.modified || field("options") != options ||
        !field("files").is_array()) {
        return false;
    }
    for (const json& file : report["files"]) {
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
                   file.value("bytes", json()) != fs::file_size(path, error) || error) {
            return false;
        }
    }
    record = report;
    return true;
}

// One model of the batch and what became of it.
struct Model {
    enum class State { Waiting, Skipped, Running, Ended };

    ManifestEntry entry;
    InputStamp stamp;
    State state = State::Waiting;
    std::optional<WorkerProcess> worker;
    // The model's report, once it is skipped or ended.
    json record;
    int exitCode = 0;
};

json FailureRecord(const ManifestEntry& entry, const std::string& kind, const std::string& message,
                   int exitCode) {
    ExportReport report;
    report.input = Utf8FromPath(entry.input);
    report.output = Utf8FromPath(entry.output);
    report.status = "failed";
    report.exitCode = exitCode;
    report.errorKind = kind;
    report.errorMessage = message;
    return json::parse(report.JsonLine());
}

class Batch {
public:
    Batch(const CommandLine& commandLine, fs::path workerProgram, std::ostream& out,
          std::ostream& err, bool showProgress)
        : commandLine_(commandLine), workerProgram_(std::move(workerProgram)), out_(out), err_(err),
          progress_(showProgress && !commandLine.quiet ? &err : nullptr),
          options_(ExportOptions(commandLine.workerOptions)) {}

    int Run(std::vector<ManifestEntry> entries);

private:
    void SkipConverted();
    void Start(std::size_t index);
    void Finish(Model& model);
    void Fail(Model& model, const std::string& kind, const std::string& message, int exitCode);
    void PassOnLog(const fs::path& log);
    std::string ProgressText() const;
    int WriteRecords(int status, int sig);
    void PrintSummary(int sig) const;

    const CommandLine& commandLine_;
    fs::path workerProgram_;
    std::ostream& out_;
    std::ostream& err_;
    ProgressLine progress_;
    // What each model's report keeps of the options (ExportOptions).
    json options_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Model> models_;
    fs::path workFolder_;
    std::size_t ended_ = 0;
    std::size_t failed_ = 0;
    std::size_t skipped_ = 0;
    // The signal that stopped the batch; 0 while none came.
    int interrupt_ = 0;
    // The --threads each model is given when the batch's command line
    // gives none.
    unsigned writerThreads_ = 1;

    fs::path RecordsPath() const {
        return commandLine_.report.empty() ? commandLine_.outDir / "orvex-obj-export.jsonl"
                                           : commandLine_.report;
    }
    fs::path WorkFile(std::size_t index, const char* extension) const {
        return workFolder_ / (std::to_string(index + 1) + extension);
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Batch::SkipConverted() {
    for (Model& model : models_) {
        if (model.state == Model::State::Waiting && commandLine_.skipExisting &&
            EarlierExportStands(model.entry, model.stamp, options_, model.record)) {
            model.state = Model::State::Skipped;
            ++skipped_;
        }
    }
}

void Batch::Start(std::size_t index) {
    Model& model = models_[index];
    boost::system::error_code error;
    fs::create_directories(model.entry.output.parent_path(), error);
    if (error) {
        Fail(model, "output",
             "cannot make the folder " + Quoted(model.entry.output.parent_path()) + ": " +
                 error.message(),
             3);
        return;
    }
    std::vector<std::string> arguments = {"--quiet", "--report",
                                          Utf8FromPath(WorkFile(index, ".json"))};
    arguments.insert(arguments.end(), commandLine_.workerOptions.begin(),
                     commandLine_.workerOptions.end());
    if (!commandLine_.writerThreads) {
        arguments.push_back("--threads");
        arguments.push_back(std::to_string(writerThreads_));
    }
    arguments.push_back("--");
    arguments.push_back(Utf8FromPath(model.entry.input));
    arguments.push_back(Utf8FromPath(model.entry.output));
    try {
        model.worker = WorkerProcess::Start(workerProgram_, arguments, WorkFile(index, ".log"));
        model.state = Model::State::Running;
    } catch (const std::exception& startError) {
        Fail(model, "crashed",
             "cannot convert " + Quoted(model.entry.input) + ": " + startError.what(), 1);
    }
}

void Batch::PassOnLog(const fs::path& log) {
    const std::optional<std::string> text = SmallFile(log, largestLog);
    if (!text || text->empty()) {
        return;
    }
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // A worker on Windows writes its standard error in text mode.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        err_ << Printable(line) << "\n";
    }
}

void Batch::Fail(Model& model, const std::string& kind, const std::string& message, int exitCode) {
    progress_.Clear();
    err_ << programName << ": error: " << Printable(message) << "\n" << std::flush;
    model.record = FailureRecord(model.entry, kind, message, exitCode);
    model.exitCode = exitCode;
    model.state = Model::State::Ended;
    ++ended_;
    ++failed_;
}

void Batch::Finish(Model& model) {
    const std::size_t index = static_cast<std::size_t>(&model - models_.data());
    const WorkerEnd end = model.worker->Wait();
    progress_.Clear();
    PassOnLog(WorkFile(index, ".log"));
    std::optional<json> record = ReportIn(WorkFile(index, ".json"));
    const bool endedByInterrupt =
        interrupt_ != 0 && (end.bySignal ? end.code == interrupt_ : end.code == 128 + interrupt_);
    if (endedByInterrupt && (end.bySignal || !record)) {
        const std::string message = "the export of " + Quoted(model.entry.input) +
                                    " was interrupted by " + WorkerProcess::SignalName(interrupt_);
        model.record = FailureRecord(model.entry, "interrupted", message, 128 + interrupt_);
        model.record["status"] = "interrupted";
        model.exitCode = 128 + interrupt_;
        model.state = Model::State::Ended;
        ++ended_;
        ++failed_;
    } else if (end.bySignal || !record) {
        const std::string what =
            end.bySignal ? "its process was ended by " + WorkerProcess::SignalName(end.code)
                         : "its process ended with status " + std::to_string(end.code) +
                               " without a complete report";
        Fail(model, "crashed", "the export of " + Quoted(model.entry.input) + " crashed: " + what,
             1);
    } else {
        model.record = std::move(*record);
        model.exitCode = end.code;
        model.state = Model::State::Ended;
        ++ended_;
        failed_ += end.code != 0 ? 1 : 0;
    }
    if (model.stamp.known) {
        model.record["inputBytes"] = model.stamp.bytes;
        model.record["inputModified"] = model.stamp.modified;
    }
    model.record["options"] = options_;
    try {
        WriteWholeFile(ReportBeside(model.entry.output),
                       model.record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n",
                       "report");
    } catch (const OutputError& error) {
        err_ << programName << ": error: " << Printable(error.what()) << "\n" << std::flush;
        model.exitCode = std::max(model.exitCode, 3);
    }
}

std::string Batch::ProgressText() const {
    std::ostringstream text;
    text << "models " << ended_ + skipped_ << "/" << models_.size() << ", " << failed_
         << " failed, " << static_cast<long long>(SecondsSince(start_)) << " s";
    return text.str();
}

int Batch::WriteRecords(int status, int sig) {
    std::string lines;
    std::size_t converted = 0;
    for (const Model& model : models_) {
        if (model.state == Model::State::Skipped || model.state == Model::State::Ended) {
            json record = model.record;
            if (model.state == Model::State::Skipped) {
                record["skipped"] = true;
            }
            lines += record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
            converted += model.state == Model::State::Ended && model.exitCode == 0 ? 1 : 0;
        }
    }
    json summary;
    summary["format"] = "orvex-obj-export batch summary";
    summary["formatVersion"] = 1;
    summary["models"] = models_.size();
    summary["converted"] = converted;
    summary["skipped"] = skipped_;
    summary["failed"] = failed_;
    summary["notRun"] = models_.size() - ended_ - skipped_;
    summary["interrupted"] = sig != 0;
    summary["exitCode"] = status;
    summary["seconds"] = std::round(SecondsSince(start_) * 1000.0) / 1000.0;
    lines += summary.dump() + "\n";
    if (commandLine_.reportToStandardOutput) {
        out_ << lines << std::flush;
        return status;
    }
    try {
        WriteWholeFile(RecordsPath(), lines, "reports");
    } catch (const OutputError& error) {
        err_ << programName << ": error: " << Printable(error.what()) << "\n" << std::flush;
        return std::max(status, 3);
    }
    return status;
}

void Batch::PrintSummary(int sig) const {
    std::ostream& out = commandLine_.reportToStandardOutput ? err_ : out_;
    if (sig != 0) {
        // Those never started and those it stopped.
        std::size_t notConverted = models_.size() - ended_ - skipped_;
        for (const Model& model : models_) {
            notConverted +=
                model.state == Model::State::Ended && model.exitCode == 128 + sig ? 1 : 0;
        }
        err_ << programName << ": interrupted by " << WorkerProcess::SignalName(sig) << ": "
             << Counted(notConverted, "model", "models") << " not converted\n";
    }
    if (commandLine_.quiet) {
        return;
    }
    out << Counted(models_.size(), "model", "models") << ": " << ended_ - failed_ << " converted, "
        << skipped_ << " skipped, " << failed_ << " failed, " << std::fixed << std::setprecision(2)
        << SecondsSince(start_) << " s";
    if (!commandLine_.reportToStandardOutput) {
        out << "; reports in " << Printable(Quoted(RecordsPath()));
    }
    out << "\n" << std::flush;
}

int Batch::Run(std::vector<ManifestEntry> entries) {
    for (ManifestEntry& entry : entries) {
        Model model;
        model.stamp = StampOf(entry.input);
        model.entry = std::move(entry);
        if (!model.entry.refusal.empty()) {
            // Warned of when it was listed; it fails as a model that can't
            // be read.
            model.record = FailureRecord(model.entry, "input", model.entry.refusal, 1);
            model.exitCode = 1;
            model.state = Model::State::Ended;
            ++ended_;
            ++failed_;
        }
        models_.push_back(std::move(model));
    }
    fs::create_directories(commandLine_.outDir);
    SkipConverted();
    workFolder_ = fs::temp_directory_path() / fs::unique_path("orvex-obj-export-%%%%-%%%%-%%%%");
    fs::create_directory(workFolder_);

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t jobs = commandLine_.jobs.value_or(cores);
    const std::size_t toConvert = static_cast<std::size_t>(
        std::count_if(models_.begin(), models_.end(),
                      [](const Model& model) { return model.state == Model::State::Waiting; }));
    writerThreads_ = BatchCommand::WorkerWriterThreads(cores, jobs, toConvert);
    std::vector<std::size_t> running;
    std::size_t next = 0;
    int& sig = interrupt_;
    for (;;) {
        if (sig == 0 && (sig = InterruptSignals::Received()) != 0) {
            for (std::size_t index : running) {
                models_[index].worker->Signal(sig);
            }
        }
        for (; sig == 0 && running.size() < jobs && next < models_.size(); ++next) {
            if (models_[next].state == Model::State::Waiting) {
                Start(next);
                if (models_[next].state == Model::State::Running) {
                    running.push_back(next);
                }
            }
        }
        const auto ended =
            std::stable_partition(running.begin(), running.end(), [this](std::size_t index) {
                return !models_[index].worker->Ended();
            });
        const bool anyEnded = ended != running.end();
        for (auto at = ended; at != running.end(); ++at) {
            Finish(models_[*at]);
        }
        running.erase(ended, running.end());
        if (running.empty() && (sig != 0 || next == models_.size())) {
            break;
        }
        if (!anyEnded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        progress_.Update(ProgressText());
    }
    progress_.Clear();
    boost::system::error_code error;
    fs::remove_all(workFolder_, error);

    int status = 0;
    for (const Model& model : models_) {
        status = std::max(status, model.exitCode);
    }
    if (sig != 0) {
        status = 128 + sig;
    }
    status = WriteRecords(status, sig);
    PrintSummary(sig);
    return status;
}

// The manifest replaces none of the models it lists (a pipe or a device is
// written in place, and is none of them).
void CheckManifestTarget(const fs::path& manifest, const std::vector<ManifestEntry>& entries) {
    boost::system::error_code error;
    if (!fs::is_regular_file(manifest, error)) {
        return;
    }
    for (const ManifestEntry& entry : entries) {
        if (fs::equivalent(manifest, entry.input, error) && !error) {
            throw OutputError("cannot write the manifest " + Quoted(manifest) +
                              ": it is the model " + Quoted(entry.input));
        }
    }
}

} // namespace

unsigned BatchCommand::WorkerWriterThreads(unsigned hardwareThreads, std::size_t jobs,
                                           std::size_t models) {
    const unsigned hardware = std::max(1u, hardwareThreads);
    const std::size_t atOnce = std::clamp<std::size_t>(std::min(jobs, models), 1, hardware);
    return static_cast<unsigned>(
        std::clamp<std::size_t>(hardware / atOnce, 1, CommandLine::defaultWriterThreadsAtMost));
}

int BatchCommand::Run(const CommandLine& commandLine, const fs::path& workerProgram,
                      std::ostream& out, std::ostream& err, bool showProgress) {
    try {
        std::vector<std::string> warnings;
        std::vector<ManifestEntry> entries =
            ListModels(commandLine.outDir, commandLine.inputs, commandLine.perPart, warnings);
        for (const std::string& warning : warnings) {
            err << programName << ": warning: " << Printable(warning) << "\n";
        }
        if (!commandLine.manifestOut.empty()) {
            CheckManifestTarget(commandLine.manifestOut, entries);
            WriteWholeFile(commandLine.manifestOut, ManifestText(entries), "manifest");
            return 0;
        }
        return Batch(commandLine, workerProgram, out, err, showProgress).Run(std::move(entries));
    } catch (const ManifestError& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n";
        return 1;
    } catch (const OutputError& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n";
        return 3;
    } catch (const fs::filesystem_error& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n";
        return 3;
    }
}

} // namespace orvex_export
