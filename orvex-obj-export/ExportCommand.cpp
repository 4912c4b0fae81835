#include "ExportCommand.h"

#include "MemoryScene.h"
#include "base/CountText.h"
#include "base/ExportWarning.h"
#include "base/ModelError.h"
#include "base/OutputError.h"
#include "base/PathText.h"
#include "base/Terminal.h"
#include "base/UsageError.h"
#include "batch/BatchCommand.h"
#include "batch/BatchSummary.h"
#include "batch/WorkerProcess.h"
#include "conversion/DirectSceneConverter.h"
#include "conversion/EmbeddedTextureFolder.h"
#include "conversion/SceneConverter.h"
#include "conversion/ServiceRequest.h"
#include "import/ConfinedIOSystem.h"
#include "import/ModelReader.h"
#include "options/CommandLine.h"
#include "output/LeftoverFiles.h"
#include "output/OutputPathCheck.h"
#include "output/OutputSnapshot.h"
#include "output/WholeFile.h"
#include "report/EarlierExport.h"
#include "report/ExportReport.h"
#include "report/FailureCause.h"
#include "run/InterruptSignals.h"
#include "run/InterruptibleMesh.h"
#include "run/ProcessConfinement.h"
#include "run/ProgressConsumer.h"
#include "run/ProgressLine.h"
#include "run/ResidentMemory.h"
#include "run/RunDeadline.h"
#include "run/SupervisedProcess.h"
#include "worker/WorkerChannel.h"
#include "worker/WorkerFailure.h"
#include "worker/WorkerFrames.h"

#include "Exception.h"
#include "FileException.h"
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"
#include "OBJConsumerVersion.h"
#include "UnitScaleSettings.h"

#include <assimp/version.h>

#include <boost/filesystem/operations.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iomanip>
#include <locale>
#include <memory>
#include <new>
#include <set>
#include <sstream>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

const char* const programName = "orvex-obj-export";

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// What a run found out and did, gathered as it goes for the summary, the
// report and the exit status.
struct RunState {
    enum class Phase { Checking, Reading, Converting, Writing };

    explicit RunState(const CommandLine& commandLine)
        : input(Utf8FromPath(commandLine.input)), output(Utf8FromPath(commandLine.output)),
          report(ExportReport::Describing(commandLine, commandLine.input, commandLine.output)) {}

    // INPUT and OUTPUT as given, for messages, the report and assimp.
    const std::string input;
    const std::string output;
    Phase phase = Phase::Checking;
    ExportReport report;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // The files in OUTPUT's way, taken just before the export writes.
    OutputSnapshot before;
    // What the model read goes through this, once it is made.
    std::shared_ptr<ConfinedIOSystem> files;
    // Set when the report's path is refused: nothing is written there.
    bool reportRefused = false;
    // Whether --timeout had passed when an error ended the export.
    bool deadlinePassed = false;
    // In a worker: where what the run prints, finds and ends with goes.
    WorkerChannel* channel = nullptr;
};

// Notes, as an error leaves the export, whether --timeout had passed by
// then; the deadline goes with the reader, which this must not outlive.
class DeadlineNote {
public:
    explicit DeadlineNote(RunState& run) : run_(run), exceptions_(std::uncaught_exceptions()) {}
    ~DeadlineNote() {
        if (std::uncaught_exceptions() > exceptions_) {
            run_.deadlinePassed = RunDeadline::Passed();
        }
    }

private:
    RunState& run_;
    int exceptions_;
};

void EnterPhase(RunState& run, RunState::Phase phase) {
    run.phase = phase;
    if (run.channel != nullptr) {
        run.channel->SendPhase(phase == RunState::Phase::Reading      ? "reading"
                               : phase == RunState::Phase::Converting ? "converting"
                               : phase == RunState::Phase::Writing    ? "writing"
                                                                      : "checking");
    }
}

void Record(RunState& run, ExportWarning warning) {
    if (run.channel != nullptr) {
        run.channel->SendWarning(warning);
    }
    run.report.warnings.push_back(std::move(warning));
}

// Refuses a report that would replace the model, a file it read or one the
// export writes, before anything is written.
void CheckReportTarget(const CommandLine& commandLine, RunState& run) {
    try {
        OutputPathCheck::ReportTarget(commandLine,
                                      run.files ? run.files->FilesRead() : std::set<fs::path>());
    } catch (const OutputError&) {
        run.reportRefused = true;
        throw;
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Warn(std::ostream& err, RunState& run, ExportWarning warning) {
    err << programName << ": warning: " << Printable(run.input + ": " + warning.message) << "\n";
    Record(run, std::move(warning));
}

void PrintSummary(const RunState& run, std::ostream& out) {
    const ExportReport& report = run.report;
    const ExportTotals& totals = report.totals;
    std::ostringstream summary;
    summary.imbue(std::locale::classic());
    summary << programName << ": exported " << Printable(Quoted(run.input)) << " to "
            << Printable(Quoted(run.output)) << ": "
            << Counted(totals.filesWritten, "OBJ file", "OBJ files") << ", "
            << Counted(totals.groups, "group", "groups") << ", "
            << Counted(totals.vertices, "vertex", "vertices") << ", "
            << Counted(totals.facets, "facet", "facets") << ", "
            << Counted(totals.materials, "material", "materials") << ", "
            << Counted(totals.texturesCopied, "texture copied", "textures copied") << ", "
            << Counted(report.texturesMissing, "texture missing", "textures missing") << ", "
            << Counted(report.BytesWritten(), "byte", "bytes") << " written, " << std::fixed
            << std::setprecision(2) << report.totalSeconds << " s\n";
    out << summary.str() << std::flush;
}

// Leaves without freeing anything: what out and err hold is flushed first,
// and every file the export wrote is closed already.
[[noreturn]] void ExitAtOnce(std::ostream& out, std::ostream& err, int status) {
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// What killed exports to the same output left; see LeftoverTemporaryFiles
// for why they stay.
void WarnOfLeftovers(std::ostream& err, const CommandLine& commandLine, RunState& run) {
    const std::vector<fs::path> leftovers =
        LeftoverTemporaryFiles(fs::absolute(commandLine.output), commandLine.perPart);
    const std::size_t shown = std::min<std::size_t>(leftovers.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string warning =
            Quoted(Utf8FromPath(leftovers[i])) +
            " is left from an export that was killed; remove it once no export to " +
            Quoted(run.output) + " is running";
        err << programName << ": warning: " << Printable(warning) << "\n";
        Record(run, ExportWarning{"leftover-file", warning, Utf8FromPath(leftovers[i]), false});
    }
    if (leftovers.size() > shown) {
        err << programName << ": warning: "
            << Counted(leftovers.size() - shown, "more such file", "more such files") << "\n";
    }
}

// The files the export put in place, into the report, looked for once the
// run is over; also after a failure. A per-part run's files take their
// places together as the run ends, or none of them: its OBJ files are
// counted from what is in place, not from the parts handed over.
void ListFilesWritten(const CommandLine& commandLine, RunState& run) {
    if (run.phase == RunState::Phase::Writing) {
        run.report.files =
            FilesWritten(fs::absolute(commandLine.output), commandLine.perPart, run.before);
        if (commandLine.perPart) {
            run.report.totals.filesWritten = static_cast<std::uint64_t>(
                std::count_if(run.report.files.begin(), run.report.files.end(),
                              [](const WrittenFile& file) { return file.kind == "obj"; }));
        }
    }
}

// The status of a run that exported: 4 under --strict when something was
// left out.
int ExportedStatus(const CommandLine& commandLine, const ExportReport& report) {
    if (commandLine.strict) {
        for (const ExportWarning& warning : report.warnings) {
            if (warning.leftOut) {
                return 4;
            }
        }
    }
    return 0;
}

// Writes the report when one was asked for; a report that can't be written
// fails a run that had succeeded, with the status of an output that can't
// be written.
int Finish(const CommandLine& commandLine, RunState& run, int status, std::ostream& out,
           std::ostream& err) {
    ExportReport& report = run.report;
    report.exitCode = status;
    report.totalSeconds = SecondsSince(run.start);
    // A worker's peak, when one did the work, is the one that counts.
    report.peakMemoryBytes = std::max(report.peakMemoryBytes, PeakMemoryBytes());
    if (run.channel != nullptr) {
        // The program that started the worker writes the report.
        run.channel->SendReport(report.JsonLine(), status,
                                !run.reportRefused && !commandLine.report.empty());
        return status;
    }
    if (commandLine.reportToStandardOutput) {
        out << report.JsonLine() << std::flush;
        return status;
    }
    if (commandLine.report.empty() || run.reportRefused) {
        return status;
    }
    try {
        // Again, for a run that failed before the files the model read were
        // checked.
        CheckReportTarget(commandLine, run);
        report.Write(commandLine.report);
    } catch (const OutputError& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n" << std::flush;
        return status == 0 || status == 4 ? 3 : status;
    }
    return status;
}

// The first argument of a worker, which only this program gives: the rest
// are the arguments of the export it does. With "=progress", the worker
// draws the progress line.
const std::string workerFlag = "--orvex-worker";

// The memory the model may take in the worker: the default or --max-memory,
// whichever is lower; unset when neither is known.
std::optional<std::uint64_t> ModelMemoryLimitBytes(const CommandLine& commandLine) {
    std::optional<std::uint64_t> limit;
    if (const std::uint64_t byDefault = DefaultWorkerMemoryBytes(); byDefault > 0) {
        limit = byDefault;
    }
    if (commandLine.maxMemoryBytes && (!limit || *commandLine.maxMemoryBytes < *limit)) {
        limit = commandLine.maxMemoryBytes;
    }
    return limit;
}

// The worker's limits and its confinement, set before it reads: the address
// space, the processor time of --timeout on every thread the run may keep
// busy (and two seconds more, as the run's own clock ends it first), and
// with Landlock, reading only below the model's folders and the output's,
// writing only below the output's folder and the worker's temporary folder.
// The path checks of ConfinedIOSystem and OutputPathCheck stay in front: they
// name what they refuse.
// Gives why the worker could not be confined where the kernel offers
// Landlock and it was wanted, or else nothing.
std::string ConfineWorker(const CommandLine& commandLine, const ConfinedIOSystem& files,
                          WorkerChannel& channel) {
    ProcessLimits limits;
    if (const std::optional<std::uint64_t> memory = ModelMemoryLimitBytes(commandLine)) {
        limits.addressSpaceBytes = *memory + workerMappingBytes;
        channel.EndOnFailedAllocation(*memory);
    }
    if (commandLine.timeoutSeconds && *commandLine.timeoutSeconds < 1e9) {
        const unsigned threads =
            commandLine.writerThreads.value_or(CommandLine::DefaultWriterThreads()) + 1;
        limits.cpuSeconds =
            static_cast<std::uint64_t>(std::ceil(*commandLine.timeoutSeconds * threads)) + 2;
    }
    ApplyProcessLimits(limits);
    if (!WorkerLandlockWanted() || LandlockAbi() <= 0) {
        return std::string();
    }
    std::vector<fs::path> readable = files.Roots();
    boost::system::error_code error;
    const fs::path model = fs::canonical(commandLine.input, error);
    if (!error) {
        readable.push_back(model);
    }
    std::vector<fs::path> writable;
    const fs::path output = fs::absolute(commandLine.output);
    for (const fs::path& folder : {fs::weakly_canonical(output.parent_path(), error),
                                   fs::canonical(output, error).parent_path()}) {
        if (!folder.empty() &&
            std::find(writable.begin(), writable.end(), folder) == writable.end()) {
            writable.push_back(folder);
        }
    }
    const fs::path temporary = fs::temp_directory_path(error);
    if (!error) {
        writable.push_back(fs::canonical(temporary, error));
    }
    return ConfineFileAccess(readable, writable);
}

void Export(const CommandLine& commandLine, std::ostream& out, std::ostream& err,
            std::ostream* progress, ExportCommand::Ending ending, RunState& run) {
    // With the report on standard output, the summary goes with the
    // warnings.
    std::ostream& summaryOut = commandLine.reportToStandardOutput ? err : out;
    ProgressLine line(progress);
    OutputPathCheck::BeforeImport(commandLine);
    CheckReportTarget(commandLine, run);
    WarnOfLeftovers(err, commandLine, run);

    // The host's part: options and consumer first, then the model shaped as
    // the consumer's modeling-service request says.
    Orvex::OBJConsumerOptions options;
    options.SetFileSaveMode(commandLine.perPart ? Orvex::OBJConsumerOptions::FilePerPart
                                                : Orvex::OBJConsumerOptions::SingleFile);
    options.SetWriterThreadCount(
        commandLine.writerThreads.value_or(CommandLine::DefaultWriterThreads()));
    if (commandLine.scale) {
        Orvex::EditableUnitScaleSettings unitScale;
        unitScale.SetWantUnitScale(true);
        unitScale.SetScaleFactor(*commandLine.scale);
        options.SetUnitScaleSettings(&unitScale);
    }
    Orvex::OBJConsumer consumer(Orvex::UTF16String(Orvex::UTF8String(run.output)), &options);
    const ServiceRequest request = ServiceRequest::FromSettings(*consumer.CustomizedServices());

    // Everything the model reads goes through this, the model included.
    const auto files =
        std::make_shared<ConfinedIOSystem>(commandLine.input, commandLine.textureRoots);
    run.files = files;
    if (run.channel != nullptr) {
        // The program's own checks by path still stand; what the kernel
        // would have added is named, not dropped without a word.
        if (const std::string unconfined = ConfineWorker(commandLine, *files, *run.channel);
            !unconfined.empty()) {
            Warn(err, run,
                 ExportWarning{"unconfined",
                               "Landlock could not confine the reading (" + unconfined +
                                   "); only the program's own path checks stand",
                               run.input, false});
        }
    }
    const auto warnRefusals = [&] {
        for (const std::string& refusal : files->Refusals()) {
            Warn(err, run, ExportWarning{"refused-file", refusal, run.input, true});
        }
    };
    ModelReader reader(files);
    const DeadlineNote deadlineNote(run);
    if (line.Shown()) {
        const std::string name = Printable(Utf8FromPath(commandLine.input.filename()));
        reader.SetProgressListener([&line, name](float fraction) {
            std::ostringstream text;
            text.imbue(std::locale::classic());
            text << "reading " << name << ": " << static_cast<int>(fraction * 100.0f) << "%";
            line.Update(text.str());
        });
    }
    ImportLimits limits;
    limits.seconds = commandLine.timeoutSeconds;
    limits.memoryBytes = commandLine.maxMemoryBytes;
    const aiScene* read = nullptr;
    EnterPhase(run, RunState::Phase::Reading);
    auto phaseStart = std::chrono::steady_clock::now();
    try {
        // The plug-in never asks for triangles (it writes polygons of any
        // size), so it is the user's --triangulate that asks here.
        read = &reader.Read(run.input, request.triangulate || commandLine.triangulate, limits);
    } catch (...) {
        run.report.importSeconds = SecondsSince(phaseStart);
        line.Clear();
        warnRefusals();
        throw;
    }
    run.report.importSeconds = SecondsSince(phaseStart);
    const aiScene& model = *read;
    line.Clear();
    warnRefusals();
    for (const std::string& message : reader.RecoveredErrors()) {
        Warn(err, run, ExportWarning{"recovered-error", message, run.input, false});
    }
    if (reader.UnkeptErrorCount() > 0) {
        Warn(err, run,
             ExportWarning{"recovered-error",
                           "and " +
                               Counted(reader.UnkeptErrorCount(), "more error", "more errors") +
                               " the reader recovered from",
                           run.input, false});
    }

    EnterPhase(run, RunState::Phase::Converting);
    phaseStart = std::chrono::steady_clock::now();
    line.Update("converting");
    EmbeddedTextureFolder embedded(Utf8FromPath(commandLine.input.stem()),
                                   commandLine.maxTextureBytes);
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
    const ConversionSettings conversion{
        commandLine.input,           request,         embedded, *files,
        commandLine.maxTextureBytes, commandLine.axes};
    if (const DirectMesh* direct = reader.DirectlyRead()) {
        DirectSceneConverter::Convert(*direct, conversion, scene, warnings);
    } else {
        SceneConverter::Convert(model, conversion, scene, warnings);
    }
    line.Clear();
    for (ExportWarning& warning : warnings) {
        if (warning.kind == "missing-texture") {
            ++run.report.texturesMissing;
        }
        Warn(err, run, std::move(warning));
    }
    InterruptibleMesh::ThrowIfInterrupted();
    OutputPathCheck::AfterImport(commandLine, files->FilesRead());
    CheckReportTarget(commandLine, run);
    run.report.conversionSeconds = SecondsSince(phaseStart);

    run.before = OutputSnapshot::Take(fs::absolute(commandLine.output));
    EnterPhase(run, RunState::Phase::Writing);
    phaseStart = std::chrono::steady_clock::now();
    ProgressConsumer progressConsumer(consumer, progress, scene.parts.size(), &line);
    try {
        scene.Translate(progressConsumer);
    } catch (...) {
        run.report.writeSeconds = SecondsSince(phaseStart);
        run.report.totals = progressConsumer.Totals();
        line.Clear();
        throw;
    }
    run.report.writeSeconds = SecondsSince(phaseStart);
    run.report.totals = progressConsumer.Totals();
    line.Clear();
    embedded.Remove();

    ListFilesWritten(commandLine, run);
    if (!commandLine.report.empty() || commandLine.reportToStandardOutput) {
        // Only a report keeps them: reading the files again costs time.
        run.report.ChecksumFiles();
    }
    run.report.status = "exported";
    run.report.totalSeconds = SecondsSince(run.start);
    if (!commandLine.quiet) {
        PrintSummary(run, summaryOut);
    }
    const int status = Finish(commandLine, run, ExportedStatus(commandLine, run.report), out, err);
    if (ending == ExportCommand::Ending::ExitProcess) {
        ExitAtOnce(out, err, status);
    }
    run.report.exitCode = status;
}

// What an interrupted run left: every OBJ file it finished is whole, and
// nothing else was replaced. The OBJ files are counted from what the run
// wrote (the report's files), not from the parts it was given, so the line
// holds whenever the plug-in renames its files into place: a per-part run's
// files go in together as the run ends, so an interrupted one left the
// earlier part files all as they were.
std::string InterruptedLine(const RunState& run, int sig, bool perPart) {
    const ExportTotals& written = run.report.totals;
    const std::size_t objFiles = static_cast<std::size_t>(
        std::count_if(run.report.files.begin(), run.report.files.end(),
                      [](const WrittenFile& file) { return file.kind == "obj"; }));
    const std::string by = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal";
    // Copies of images, each whole, under names no earlier file had.
    const std::string images =
        written.texturesCopied == 0
            ? std::string()
            : "; the " + Counted(written.texturesCopied, "image it copied", "images it copied") +
                  " into the texture folder stay";
    if (objFiles == 0 && perPart) {
        return "interrupted by " + by + ": no part file was written, those of " +
               Printable(Quoted(run.output)) + " were left as they were" + images;
    }
    if (objFiles == 0) {
        return "interrupted by " + by + ": no OBJ file was written, " +
               Printable(Quoted(run.output)) + " was left as it was" + images;
    }
    return "interrupted by " + by + " after writing " +
           Counted(objFiles, "whole OBJ file", "whole OBJ files") +
           " of the model; the others were left as they were" + images;
}

// A folder of the worker's own for its temporary files (the embedded
// textures), removed with them when the worker has ended however it ended.
// Without one (a temporary folder that can't be written), the worker makes
// its files where it would have alone, and fails there if it must.
class WorkerTemporaryFolder {
public:
    WorkerTemporaryFolder() {
        boost::system::error_code error;
        const fs::path folder =
            fs::temp_directory_path(error) / fs::unique_path("orvex-obj-export-worker-%%%%%%%%");
        if (!error && fs::create_directory(folder, error) && !error) {
            path_ = folder;
        }
    }
    WorkerTemporaryFolder(const WorkerTemporaryFolder&) = delete;
    WorkerTemporaryFolder& operator=(const WorkerTemporaryFolder&) = delete;
    ~WorkerTemporaryFolder() {
        boost::system::error_code ignored;
        if (!path_.empty()) {
            fs::remove_all(path_, ignored);
        }
    }
    // Empty when there is none.
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// How long past --timeout a worker is given to end itself before it is
// killed: its own clock ends it first, with its own message.
constexpr double workerGraceSeconds = 3;

// Writes the worker's report line as the report of the run; a report that
// can't be written fails a run that had succeeded, as Finish does.
int WriteWorkerReport(const CommandLine& commandLine, const WorkerFrames::Report& report,
                      std::ostream& out, std::ostream& err) {
    int status = report.status;
    if (commandLine.reportToStandardOutput) {
        out << report.line << std::flush;
        return status;
    }
    if (commandLine.report.empty() || !report.write) {
        return status;
    }
    try {
        WriteWholeFile(commandLine.report, report.line, "report");
    } catch (const OutputError& error) {
        err << programName << ": error: " << Printable(error.what()) << "\n" << std::flush;
        status = status == 0 || status == 4 ? 3 : status;
    }
    return status;
}

// The parent's part of a run in a worker: the checks of the outputs, the
// worker started and watched, what it prints passed on as it comes, and the
// report written. A worker that dies without ending its run is named with
// its cause (WorkerFailure), the temporary files it left beside the outputs
// are removed, and the earlier export stays as it was: nothing but the
// renames of whole files replaces it.
int Supervise(const CommandLine& commandLine, const std::vector<std::string>& arguments,
              const fs::path& workerProgram, std::ostream& out, std::ostream& err,
              bool showProgress, RunState& run) {
    OutputPathCheck::BeforeImport(commandLine);
    CheckReportTarget(commandLine, run);
    const fs::path output = fs::absolute(commandLine.output);
    const std::vector<fs::path> leftoversBefore =
        LeftoverTemporaryFiles(output, commandLine.perPart);
    run.before = OutputSnapshot::Take(output);
    const WorkerTemporaryFolder temporary;

    std::vector<std::string> workerArguments{workerFlag + (showProgress ? "=progress" : "")};
    workerArguments.insert(workerArguments.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment;
    if (!temporary.Path().empty()) {
        environment.push_back("TMPDIR=" + temporary.Path().string());
    }
    if (const std::string sanitizer = WorkerSanitizerOptions(); !sanitizer.empty()) {
        environment.push_back(sanitizer);
    }
    SupervisedProcess worker =
        SupervisedProcess::Start(workerProgram, workerArguments, environment);
    WorkerFrames frames([&out, &err](const std::string& stream, const std::string& text) {
        (stream == "out" ? out : err) << text << std::flush;
    });
    std::optional<std::chrono::steady_clock::time_point> killAt;
    if (commandLine.timeoutSeconds && *commandLine.timeoutSeconds < 1e9) {
        killAt =
            run.start +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(*commandLine.timeoutSeconds + workerGraceSeconds));
    }
    int forwarded = 0;
    bool killedForTime = false;
    while (!worker.Closed()) {
        frames.Feed(worker.Read(20));
        // An interrupt reaches the worker once it takes interrupts; until
        // then the signal would end it outright.
        const int sig = InterruptSignals::Received();
        if (sig != 0 && sig != forwarded && frames.Ready()) {
            worker.Signal(sig);
            forwarded = sig;
        }
        if (killAt && !killedForTime && std::chrono::steady_clock::now() > *killAt) {
            worker.Kill();
            killedForTime = true;
        }
    }
    const SupervisedProcess::End end = worker.Wait();
    if (const std::optional<WorkerFrames::Report>& report = frames.EndReport()) {
        run.report.exitCode = WriteWorkerReport(commandLine, *report, out, err);
        return run.report.exitCode;
    }

    // The worker died. What it had written as temporary files goes; an
    // earlier export's leftovers stay, as ever.
    for (const fs::path& leftover : LeftoverTemporaryFiles(output, commandLine.perPart)) {
        if (std::find(leftoversBefore.begin(), leftoversBefore.end(), leftover) ==
            leftoversBefore.end()) {
            boost::system::error_code ignored;
            fs::remove(leftover, ignored);
        }
    }
    run.report.warnings = frames.Warnings();
    run.report.texturesMissing = static_cast<std::uint64_t>(std::count_if(
        run.report.warnings.begin(), run.report.warnings.end(),
        [](const ExportWarning& warning) { return warning.kind == "missing-texture"; }));
    run.report.peakMemoryBytes = end.peakMemoryBytes;
    if (frames.Phase() == "writing") {
        run.phase = RunState::Phase::Writing;
        ListFilesWritten(commandLine, run);
    }
    if (InterruptSignals::Received() != 0) {
        // Ended by the interrupt itself, before it could end its run.
        throw ModelError("the worker was interrupted");
    }
    WorkerFailure::Seen seen;
    seen.end = end;
    seen.memoryLimitBytes = frames.MemoryLimit();
    seen.memoryLimitStatus = WorkerChannel::memoryLimitStatus;
    seen.killedForTime = killedForTime;
    seen.timeoutSeconds = commandLine.timeoutSeconds;
    seen.phase = frames.Phase();
    const WorkerFailure failure = WorkerFailure::Of(seen);
    const std::string reason = "cannot export " + Quoted(run.input) + ": " + failure.cause;
    err << programName << ": error: " << Printable(reason) << "\n" << std::flush;
    run.report.status = "failed";
    run.report.errorKind = failure.kind;
    run.report.errorMessage = reason;
    run.report.exitCode = Finish(commandLine, run, 1, out, err);
    return run.report.exitCode;
}

// An output error whose cause is a full disk or a file past the size limit
// (ulimit -f) says so in words.
std::string WithDiskFullNamed(std::string reason) {
    for (const int error : {ENOSPC, EFBIG}) {
        if (reason.find(std::strerror(error)) != std::string::npos) {
            return reason + " (disk full or file too large)";
        }
    }
    return reason;
}

// One export, in this process or, given a worker program, in a worker
// (Supervise); the failures of either end here.
int ExportOne(const CommandLine& commandLine, const std::vector<std::string>& arguments,
              const fs::path& workerProgram, std::ostream& out, std::ostream& err,
              bool showProgress, ExportCommand::Ending ending, RunState& run) {
    FailureCause cause;
    try {
        if (!workerProgram.empty()) {
            return Supervise(commandLine, arguments, workerProgram, out, err,
                             showProgress && !commandLine.quiet, run);
        }
        Export(commandLine, out, err, showProgress && !commandLine.quiet ? &err : nullptr, ending,
               run);
        return run.report.exitCode;
    } catch (...) {
        FailureContext context;
        context.input = run.input;
        context.writing = run.phase == RunState::Phase::Writing;
        context.signal = InterruptSignals::Received();
        context.deadlinePassed = run.deadlinePassed;
        cause = CauseOfFailure(std::current_exception(), context);
    }
    if (cause.kind == FailureKind::Output) {
        cause.reason = WithDiskFullNamed(cause.reason);
    }
    ListFilesWritten(commandLine, run);
    if (cause.kind == FailureKind::Interrupted) {
        const std::string line =
            InterruptedLine(run, InterruptSignals::Received(), commandLine.perPart);
        err << programName << ": " << line << "\n" << std::flush;
        run.report.status = "interrupted";
        run.report.errorMessage = line;
    } else {
        err << programName << ": error: " << Printable(cause.reason) << "\n" << std::flush;
        run.report.status = "failed";
        run.report.errorMessage = cause.reason;
    }
    run.report.errorKind = FailureKindName(cause.kind);
    return Finish(commandLine, run, cause.exitStatus, out, err);
}

// The worker's side: its arguments after workerFlag are an export's, what it
// prints goes to the program that started it as frames, and so does the
// end of its run, the report's line among it.
int RunWorker(const std::vector<std::string>& arguments, ExportCommand::Ending ending) {
    WorkerChannel channel(SupervisedProcess::channelDescriptor);
    WorkerChannelBuffer outBuffer(channel, "out");
    WorkerChannelBuffer errBuffer(channel, "err");
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    // The interrupt handlers are in place (main's InterruptSignals).
    channel.SendReady();
    const bool showProgress = arguments[0] == workerFlag + "=progress";
    const std::vector<std::string> exportArguments(arguments.begin() + 1, arguments.end());
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(exportArguments);
        if (commandLine.action != CommandLine::Action::Export || !commandLine.outDir.empty()) {
            throw UsageError("a worker exports one model");
        }
    } catch (const UsageError& error) {
        err << programName << ": " << Printable(error.what()) << "\n" << std::flush;
        channel.SendReport(std::string(), 2, false);
        return 2;
    }
    RunState run(commandLine);
    run.channel = &channel;
    const int status =
        ExportOne(commandLine, exportArguments, fs::path(), out, err, showProgress, ending, run);
    out.flush();
    err.flush();
    return status;
}

} // namespace

int ExportCommand::Run(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, bool showProgress, Ending ending,
                       const boost::filesystem::path& workerProgram) {
    if (!arguments.empty() && arguments[0].compare(0, workerFlag.size(), workerFlag) == 0) {
        return RunWorker(arguments, ending);
    }
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(arguments);
    } catch (const UsageError& error) {
        // The message may quote what was typed, control characters and all.
        err << programName << ": " << Printable(error.what()) << "\nTry '" << programName
            << " --help' for more information.\n";
        return 2;
    }
    if (commandLine.action == CommandLine::Action::Help) {
        out << CommandLine::UsageText();
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Version) {
        // The plug-in's version is the one this program was built against:
        // the library exports nothing else to ask it with.
        out << programName << " " << ORVEX_VERSION << "\n"
            << "orvex_obj_consumer " << ORVEX_OBJ_CONSUMER_VERSION_STRING << "\n"
            << "assimp " << aiGetVersionMajor() << "." << aiGetVersionMinor() << "."
            << aiGetVersionPatch() << "\n";
        return 0;
    }

    if (!commandLine.summarize.empty()) {
        return SummarizeBatch(commandLine, out, err);
    }
    if (!commandLine.outDir.empty()) {
        try {
            return BatchCommand::Run(commandLine, WorkerProcess::SelfExecutable(), out, err,
                                     showProgress);
        } catch (const std::exception& error) {
            err << programName << ": error: " << error.what() << "\n";
            return 1;
        }
    }

    RunState run(commandLine);
    if (commandLine.skipExisting && StandingExport(commandLine.report, run.report)) {
        if (!commandLine.quiet) {
            out << programName << ": " << Printable(Quoted(run.input))
                << " is exported already, with these options and versions, to "
                << Printable(Quoted(run.output)) << "; left as it is\n"
                << std::flush;
        }
        return 0;
    }
    return ExportOne(commandLine, arguments, workerProgram, out, err, showProgress, ending, run);
}

} // namespace orvex_export
