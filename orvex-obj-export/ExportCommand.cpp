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
#include "batch/WorkerProcess.h"
#include "conversion/EmbeddedTextureFolder.h"
#include "conversion/SceneConverter.h"
#include "conversion/ServiceRequest.h"
#include "import/ConfinedIOSystem.h"
#include "import/ModelReader.h"
#include "options/CommandLine.h"
#include "output/LeftoverFiles.h"
#include "output/OutputPathCheck.h"
#include "output/OutputSnapshot.h"
#include "report/ExportReport.h"
#include "run/InterruptSignals.h"
#include "run/InterruptibleMesh.h"
#include "run/ProgressConsumer.h"
#include "run/ProgressLine.h"
#include "run/ResidentMemory.h"

#include "Exception.h"
#include "FileException.h"
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"
#include "OBJConsumerVersion.h"
#include "UnitScaleSettings.h"

#include <assimp/version.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        : input(Utf8FromPath(commandLine.input)), output(Utf8FromPath(commandLine.output)) {
        report.input = input;
        report.output = output;
    }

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
};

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
    run.report.warnings.push_back(std::move(warning));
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
        LeftoverTemporaryFiles(fs::absolute(commandLine.output));
    const std::size_t shown = std::min<std::size_t>(leftovers.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        const std::string warning =
            Quoted(Utf8FromPath(leftovers[i])) +
            " is left from an export that was killed; remove it once no export to " +
            Quoted(run.output) + " is running";
        err << programName << ": warning: " << Printable(warning) << "\n";
        run.report.warnings.push_back(
            ExportWarning{"leftover-file", warning, Utf8FromPath(leftovers[i]), false});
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
    report.peakMemoryBytes = PeakMemoryBytes();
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
    const auto warnRefusals = [&] {
        for (const std::string& refusal : files->Refusals()) {
            Warn(err, run, ExportWarning{"refused-file", refusal, run.input, true});
        }
    };
    ModelReader reader(files);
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
    run.phase = RunState::Phase::Reading;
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

    run.phase = RunState::Phase::Converting;
    phaseStart = std::chrono::steady_clock::now();
    line.Update("converting");
    EmbeddedTextureFolder embedded(Utf8FromPath(commandLine.input.stem()),
                                   commandLine.maxTextureBytes);
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
    SceneConverter::Convert(model, commandLine.input, request, embedded, *files,
                            commandLine.maxTextureBytes, scene, warnings, commandLine.axes);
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
    run.phase = RunState::Phase::Writing;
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

} // namespace

int ExportCommand::Run(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, bool showProgress, Ending ending) {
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

    if (!commandLine.outDir.empty()) {
        try {
            return BatchCommand::Run(commandLine, WorkerProcess::SelfExecutable(), out, err,
                                     showProgress);
        } catch (const std::runtime_error& error) {
            err << programName << ": error: " << error.what() << "\n";
            return 1;
        }
    }

    // Each of these names the file concerned: the host's and Boost's
    // exceptions carry the path, ModelError and OutputError are made with it.
    // Output errors (the plug-in's FileException, Boost's errors while the
    // files are written) are the ones worth trying again.
    RunState run(commandLine);
    std::string reason;
    bool outputSide = false;
    try {
        Export(commandLine, out, err, showProgress && !commandLine.quiet ? &err : nullptr, ending,
               run);
        return run.report.exitCode;
    } catch (const ModelError& error) {
        reason = error.what();
    } catch (const OutputError& error) {
        reason = error.what();
        outputSide = true;
    } catch (const Orvex::FileException& error) {
        reason = error.what();
        outputSide = true;
    } catch (const Orvex::Exception& error) {
        reason = error.what();
    } catch (const fs::filesystem_error& error) {
        reason = error.what();
        outputSide = run.phase == RunState::Phase::Writing;
    } catch (const std::bad_alloc&) {
        reason = "out of memory while exporting " + Quoted(run.input);
    } catch (const std::exception& error) {
        reason = "cannot export " + Quoted(run.input) + ": " + error.what();
    } catch (...) {
        reason = "cannot export " + Quoted(run.input) + ": unknown error";
    }
    ListFilesWritten(commandLine, run);
    int status = outputSide ? 3 : 1;
    if (const int sig = InterruptSignals::Received()) {
        const std::string line = InterruptedLine(run, sig, commandLine.perPart);
        err << programName << ": " << line << "\n" << std::flush;
        run.report.status = "interrupted";
        run.report.errorKind = "interrupted";
        run.report.errorMessage = line;
        status = 128 + sig;
    } else {
        err << programName << ": error: " << Printable(reason) << "\n" << std::flush;
        run.report.status = "failed";
        run.report.errorKind = outputSide ? "output" : "input";
        run.report.errorMessage = reason;
    }
    return Finish(commandLine, run, status, out, err);
}

} // namespace orvex_export
