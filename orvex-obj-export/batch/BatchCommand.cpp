#include "batch/BatchCommand.h"

#include "base/CountText.h"
#include "base/FailureKind.h"
#include "base/FileIdentity.h"
#include "base/OutputError.h"
#include "base/PathText.h"
#include "base/SignalName.h"
#include "base/Terminal.h"
#include "batch/BatchManifest.h"
#include "batch/WorkerProcess.h"
#include "output/WholeFile.h"
#include "report/EarlierExport.h"
#include "report/ExportReport.h"
#include "run/InterruptSignals.h"
#include "run/ProgressLine.h"

#include "names/DerivedNames.h"
#include <boost/filesystem/operations.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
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

// The files a model's export writes by the names the batch gives them: its
// OBJ file, that file's MTL library and its report.
std::vector<fs::path> ModelFiles(const fs::path& output) {
    const std::string mtlName =
        Orvex::MtlPath(Orvex::UTF8String(Utf8FromPath(output.filename()))).Str();
    return {output, output.parent_path() / PathFromUtf8(mtlName), ReportBeside(output)};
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

// One model of the batch and what became of it.
struct Model {
    enum class State { Waiting, Skipped, Running, Ended };

    ManifestEntry entry;
    // What the model's report tells before it runs: the paths, the input's
    // size and time, the options and settings, for --skip-existing and for
    // the records the batch makes itself.
    ExportReport described;
    State state = State::Waiting;
    std::optional<WorkerProcess> worker;
    // The model's report, once it is skipped or ended.
    json record;
    int exitCode = 0;
};

json FailureRecord(const Model& model, FailureKind kind, const std::string& message, int exitCode) {
    ExportReport report = model.described;
    report.status = kind == FailureKind::Interrupted ? "interrupted" : "failed";
    report.exitCode = exitCode;
    report.errorKind = FailureKindName(kind);
    report.errorMessage = message;
    return json::parse(report.JsonLine());
}

class Batch {
public:
    Batch(const CommandLine& commandLine, fs::path workerProgram, std::ostream& out,
          std::ostream& err, bool showProgress)
        : commandLine_(commandLine), workerProgram_(std::move(workerProgram)), out_(out), err_(err),
          progress_(showProgress && !commandLine.quiet ? &err : nullptr) {}

    int Run(std::vector<ManifestEntry> entries);

private:
    void CheckRecordsTarget() const;
    std::string OutputRefusal(const Model& model) const;
    bool IsAModel(const fs::path& path) const;
    void SkipConverted();
    void Start(std::size_t index);
    void Finish(Model& model);
    void Fail(Model& model, FailureKind kind, const std::string& message, int exitCode);
    void PassOnLog(const fs::path& log);
    void TellOutcome(const Model& model);
    std::string ProgressText() const;
    void OpenLiveRecords();
    void AppendRecord(const Model& model);
    void MakeWorkFolder();
    int WriteRecords(int status, int sig);
    void PrintSummary(int sig) const;

    const CommandLine& commandLine_;
    fs::path workerProgram_;
    std::ostream& out_;
    std::ostream& err_;
    ProgressLine progress_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Model> models_;
    // The models' files, to tell a file the batch would write from one it
    // reads.
    std::vector<FileIdentity> modelFiles_;
    fs::path workFolder_;
    // The records file as models end, so that a batch killed outright
    // leaves every finished model's record; replaced whole, in the models'
    // order, once the batch ends.
    std::ofstream live_;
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

bool Batch::IsAModel(const fs::path& path) const {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    return identity && std::any_of(modelFiles_.begin(), modelFiles_.end(),
                                   [&identity](const FileIdentity& model) {
                                       return model.device == identity->device &&
                                              model.file == identity->file;
                                   });
}

// The records file replaces none of the models, nor a file a model's export
// writes. The one named by --report may be a link (the file it leads to is
// replaced), a pipe or a device, as in a single export; the batch's own
// OUT/orvex-obj-export.jsonl is never anything but a regular file.
void Batch::CheckRecordsTarget() const {
    if (commandLine_.reportToStandardOutput) {
        return;
    }
    const fs::path records = RecordsPath();
    const auto refuse = [&records](const std::string& reason) {
        throw OutputError("cannot write the reports " + Quoted(records) + ": " + reason);
    };
    if (commandLine_.report.empty()) {
        const std::string refusal = DerivedTargetRefusal(records);
        if (!refusal.empty()) {
            refuse(refusal);
        }
    }
    boost::system::error_code error;
    const fs::file_type type = fs::status(records, error).type();
    if (type == fs::fifo_file || type == fs::character_file) {
        return;
    }
    if (IsAModel(records)) {
        refuse("it is one of the models");
    }
    // Where the records go, through the links of the path.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(records), error);
    if (error) {
        return;
    }
    for (const Model& model : models_) {
        for (const fs::path& written : ModelFiles(model.entry.output)) {
            // Resolved only where the names match: a batch may hold many
            // models.
            if (written.filename() != resolved.filename() &&
                written.filename() != records.filename()) {
                continue;
            }
            const fs::path writtenResolved = fs::weakly_canonical(fs::absolute(written), error);
            if (!error && writtenResolved == resolved) {
                refuse("it is " + Quoted(written) + ", written for the model " +
                       Quoted(model.entry.input));
            }
        }
    }
}

// Why the model's own files can't be written, or nothing: its OBJ file, its
// MTL file and its report are names the batch derives, so only a regular
// file there is replaced (a link planted there must not lead the export to
// another file, nor a pipe stop the batch), and its report is none of the
// models.
std::string Batch::OutputRefusal(const Model& model) const {
    const fs::path& output = model.entry.output;
    for (const fs::path& written : ModelFiles(output)) {
        const std::string refusal = DerivedTargetRefusal(written);
        if (!refusal.empty()) {
            return "cannot convert " + Quoted(model.entry.input) + ": cannot write " +
                   Quoted(written) + ": " + refusal +
                   " (the batch replaces only a regular file there)";
        }
    }
    if (IsAModel(ReportBeside(output))) {
        return "cannot convert " + Quoted(model.entry.input) + ": its report " +
               Quoted(ReportBeside(output)) + " is one of the models";
    }
    return std::string();
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Batch::SkipConverted() {
    for (Model& model : models_) {
        if (model.state != Model::State::Waiting || !commandLine_.skipExisting) {
            continue;
        }
        if (const std::optional<std::string> earlier =
                StandingExport(ReportBeside(model.entry.output), model.described)) {
            model.record = json::parse(*earlier);
            model.state = Model::State::Skipped;
            ++skipped_;
            AppendRecord(model);
        }
    }
}

void Batch::Start(std::size_t index) {
    Model& model = models_[index];
    const std::string refusal = OutputRefusal(model);
    if (!refusal.empty()) {
        Fail(model, FailureKind::Output, refusal, 3);
        return;
    }
    boost::system::error_code error;
    fs::create_directories(model.entry.output.parent_path(), error);
    if (error) {
        Fail(model, FailureKind::Output,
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
        Fail(model, FailureKind::Crashed,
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

void Batch::Fail(Model& model, FailureKind kind, const std::string& message, int exitCode) {
    progress_.Clear();
    err_ << programName << ": error: " << Printable(message) << "\n" << std::flush;
    model.record = FailureRecord(model, kind, message, exitCode);
    model.exitCode = exitCode;
    model.state = Model::State::Ended;
    ++ended_;
    ++failed_;
    AppendRecord(model);
}

void Batch::Finish(Model& model) {
    const std::size_t index = static_cast<std::size_t>(&model - models_.data());
    const WorkerEnd end = model.worker->Wait();
    progress_.Clear();
    std::optional<json> record = ReportIn(WorkFile(index, ".json"));
    if (end.bySignal || !record) {
        // What a crashing process printed is in no report.
        PassOnLog(WorkFile(index, ".log"));
    }
    const bool endedByInterrupt =
        interrupt_ != 0 && (end.bySignal ? end.code == interrupt_ : end.code == 128 + interrupt_);
    if (endedByInterrupt && (end.bySignal || !record)) {
        const std::string message = "the export of " + Quoted(model.entry.input) +
                                    " was interrupted by " + SignalName(interrupt_);
        model.record = FailureRecord(model, FailureKind::Interrupted, message, 128 + interrupt_);
        model.exitCode = 128 + interrupt_;
        model.state = Model::State::Ended;
        ++ended_;
        ++failed_;
    } else if (end.bySignal || !record) {
        const std::string what = end.bySignal
                                     ? "its process was ended by " + SignalName(end.code)
                                     : "its process ended with status " + std::to_string(end.code) +
                                           " without a complete report";
        model.record =
            FailureRecord(model, FailureKind::Crashed,
                          "the export of " + Quoted(model.entry.input) + " crashed: " + what, 1);
        err_ << programName
             << ": error: " << Printable(model.record["error"]["message"].get<std::string>())
             << "\n"
             << std::flush;
        model.exitCode = 1;
        model.state = Model::State::Ended;
        ++ended_;
        ++failed_;
    } else {
        model.record = std::move(*record);
        model.exitCode = end.code;
        model.state = Model::State::Ended;
        ++ended_;
        failed_ += end.code != 0 ? 1 : 0;
    }
    try {
        WriteDerivedFile(ReportBeside(model.entry.output),
                         model.record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n",
                         "report");
    } catch (const OutputError& error) {
        err_ << programName << ": error: " << Printable(error.what()) << "\n" << std::flush;
        model.exitCode = std::max(model.exitCode, 3);
    }
    TellOutcome(model);
    AppendRecord(model);
}

// One line for a model that failed, or (unless --quiet) that left something
// of the model out, with its count of warnings and where its report is; the
// warnings themselves stay in the report. A crash is told where it is
// found, an interrupt by the summary.
void Batch::TellOutcome(const Model& model) {
    const json& record = model.record;
    const json& warnings = record.value("warnings", json::array());
    const bool leftOut = std::any_of(warnings.begin(), warnings.end(), [](const json& warning) {
        return warning.is_object() && warning.value("leftOut", false);
    });
    const std::string kind = record.value("error", json::object()).value("kind", "");
    const std::string where = "; " + Counted(warnings.size(), "warning", "warnings") + ", report " +
                              Quoted(ReportBeside(model.entry.output));
    if (model.exitCode != 0 && kind != "crashed" && kind != "interrupted") {
        std::string message = record.value("error", json::object()).value("message", "");
        if (message.empty()) {
            message =
                Quoted(model.entry.input) + " was exported with something left out (--strict)";
        }
        err_ << programName << ": error: " << Printable(message + where) << "\n" << std::flush;
    } else if (model.exitCode == 0 && leftOut && !commandLine_.quiet) {
        err_ << programName << ": warning: "
             << Printable(Quoted(model.entry.input) + " was exported with something left out" +
                          where)
             << "\n"
             << std::flush;
    }
}

std::string RecordLine(const Model& model) {
    json record = model.record;
    if (model.state == Model::State::Skipped) {
        record["skipped"] = true;
    }
    return record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void Batch::OpenLiveRecords() {
    const fs::path path = RecordsPath();
    boost::system::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A pipe or a device gets the whole list at the end only.
    if (commandLine_.reportToStandardOutput ||
        (fs::exists(status) && !fs::is_regular_file(status))) {
        return;
    }
    live_.open(StreamPath(path), std::ios::binary | std::ios::trunc);
}

void Batch::AppendRecord(const Model& model) {
    if (live_.is_open()) {
        live_ << RecordLine(model) << std::flush;
    }
}

// The folder of the workers' reports and logs, inside OUT: on the disk the
// outputs go to, and where a batch killed outright leaves it in sight. The
// next batch into OUT removes those of batches no longer running, known by
// the process id in their names.
void Batch::MakeWorkFolder() {
    const std::string prefix = ".orvex-obj-export-staging-";
    boost::system::error_code error;
    for (fs::directory_iterator entry(commandLine_.outDir, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            !fs::is_directory(entry->symlink_status())) {
            continue;
        }
        const std::string id =
            name.substr(prefix.size(), name.find('-', prefix.size()) - prefix.size());
        // A number past what a process id holds names no batch of this
        // machine's: such a folder is left alone, as anything else unknown.
        long pid = 0;
        const auto [end, parsed] = std::from_chars(id.data(), id.data() + id.size(), pid);
        if (!id.empty() && parsed == std::errc() && end == id.data() + id.size() && pid > 0 &&
            !WorkerProcess::Running(pid)) {
            boost::system::error_code removeError;
            fs::remove_all(entry->path(), removeError);
        }
    }
    workFolder_ = commandLine_.outDir /
                  fs::unique_path(prefix + std::to_string(WorkerProcess::OwnId()) + "-%%%%-%%%%");
    fs::create_directory(workFolder_);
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
            lines += RecordLine(model);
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
    live_.close();
    try {
        if (commandLine_.report.empty()) {
            WriteDerivedFile(RecordsPath(), lines, "reports");
        } else {
            WriteWholeFile(RecordsPath(), lines, "reports");
        }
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
        err_ << programName << ": interrupted by " << SignalName(sig) << ": "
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
        model.described = ExportReport::Describing(commandLine_, entry.input, entry.output);
        model.entry = std::move(entry);
        if (!model.entry.refusal.empty()) {
            // Warned of, or for a collision printed, when it was listed; it
            // fails alone.
            const FailureKind kind =
                model.entry.collides ? FailureKind::Output : FailureKind::Input;
            model.record = FailureRecord(model, kind, model.entry.refusal, FailureExitStatus(kind));
            model.exitCode = FailureExitStatus(kind);
            model.state = Model::State::Ended;
            ++ended_;
            ++failed_;
        }
        if (const std::optional<FileIdentity> identity = IdentityOf(model.entry.input)) {
            modelFiles_.push_back(*identity);
        }
        models_.push_back(std::move(model));
    }
    CheckRecordsTarget();
    fs::create_directories(commandLine_.outDir);
    OpenLiveRecords();
    for (const Model& model : models_) {
        if (model.state == Model::State::Ended) {
            AppendRecord(model);
        }
    }
    SkipConverted();
    MakeWorkFolder();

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
            ListModels(commandLine.outDir, commandLine.inputs, commandLine.perPart,
                       commandLine.keepExtension, warnings);
        for (const std::string& warning : warnings) {
            err << programName << ": warning: " << Printable(warning) << "\n";
        }
        bool collisions = false;
        for (const ManifestEntry& entry : entries) {
            if (entry.collides || entry.unlistable) {
                err << programName << ": error: " << Printable(entry.refusal) << "\n";
                collisions = true;
            }
        }
        if (!commandLine.manifestOut.empty()) {
            // A manifest lists every model or none: a script converting it
            // would miss the colliding ones without a word.
            if (collisions) {
                return 1;
            }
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
