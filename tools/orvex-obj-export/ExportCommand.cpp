#include "ExportCommand.h"

#include "CommandLine.h"
#include "ConfinedIOSystem.h"
#include "CountText.h"
#include "EmbeddedTextureFolder.h"
#include "InterruptSignals.h"
#include "InterruptibleMesh.h"
#include "LeftoverFiles.h"
#include "MemoryScene.h"
#include "ModelError.h"
#include "ModelReader.h"
#include "OutputPathCheck.h"
#include "PathText.h"
#include "ProgressConsumer.h"
#include "SceneConverter.h"
#include "ServiceRequest.h"
#include "Terminal.h"
#include "UsageError.h"

#include "Exception.h"
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"
#include "OBJConsumerVersion.h"
#include "UnitScaleSettings.h"

#include <assimp/version.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <new>
#include <sstream>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

const char* const programName = "orvex-obj-export";

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

void Warn(std::ostream& err, const CommandLine& commandLine, const std::string& warning) {
    err << programName << ": warning: " << Printable(commandLine.input + ": " + warning) << "\n";
}

void PrintSummary(const CommandLine& commandLine, const ExportTotals& totals,
                  std::chrono::steady_clock::time_point start, std::ostream& out) {
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::ostringstream summary;
    summary.imbue(std::locale::classic());
    summary << programName << ": exported " << Printable(Quoted(commandLine.input)) << " to "
            << Printable(Quoted(commandLine.output)) << ": "
            << Counted(totals.filesWritten, "OBJ file", "OBJ files") << ", "
            << Counted(totals.groups, "group", "groups") << ", "
            << Counted(totals.vertices, "vertex", "vertices") << ", "
            << Counted(totals.facets, "facet", "facets") << ", "
            << Counted(totals.materials, "material", "materials") << ", "
            << Counted(totals.texturesCopied, "texture copied", "textures copied") << ", "
            << std::fixed << std::setprecision(2) << seconds.count() << " s\n";
    out << summary.str() << std::flush;
}

// Leaves without freeing anything: what out and err hold is flushed first,
// and every file the export wrote is closed already.
[[noreturn]] void ExitAtOnce(std::ostream& out, std::ostream& err) {
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

// What killed exports to the same output left; see LeftoverTemporaryFiles
// for why they stay.
void WarnOfLeftovers(std::ostream& err, const CommandLine& commandLine) {
    const std::vector<fs::path> leftovers =
        LeftoverTemporaryFiles(fs::absolute(PathFromUtf8(commandLine.output)));
    const std::size_t shown = std::min<std::size_t>(leftovers.size(), 5);
    for (std::size_t i = 0; i < shown; ++i) {
        err << programName << ": warning: "
            << Printable(Quoted(Utf8FromPath(leftovers[i])) +
                         " is left from an export that was killed; remove it once no export to " +
                         Quoted(commandLine.output) + " is running")
            << "\n";
    }
    if (leftovers.size() > shown) {
        err << programName << ": warning: "
            << Counted(leftovers.size() - shown, "more such file", "more such files") << "\n";
    }
}

// written counts what the consumer finished, also when the export ends
// early.
void Export(const CommandLine& commandLine, std::ostream& out, std::ostream& err, bool showProgress,
            ExportCommand::Ending ending, ExportTotals& written) {
    const auto start = std::chrono::steady_clock::now();
    OutputPathCheck::BeforeImport(commandLine);
    WarnOfLeftovers(err, commandLine);

    // The host's part: options and consumer first, then the model shaped as
    // the consumer's modeling-service request says.
    Orvex::OBJConsumerOptions options;
    options.SetFileSaveMode(commandLine.perPart ? Orvex::OBJConsumerOptions::FilePerPart
                                                : Orvex::OBJConsumerOptions::SingleFile);
    if (commandLine.scale) {
        Orvex::EditableUnitScaleSettings unitScale;
        unitScale.SetWantUnitScale(true);
        unitScale.SetScaleFactor(*commandLine.scale);
        options.SetUnitScaleSettings(&unitScale);
    }
    Orvex::OBJConsumer consumer(Orvex::UTF16String(Orvex::UTF8String(commandLine.output)),
                                &options);
    const ServiceRequest request = ServiceRequest::FromSettings(*consumer.CustomizedServices());

    std::vector<fs::path> textureRoots;
    for (const std::string& root : commandLine.textureRoots) {
        textureRoots.push_back(PathFromUtf8(root));
    }
    // Everything the model reads goes through this, the model included.
    const auto files =
        std::make_shared<ConfinedIOSystem>(PathFromUtf8(commandLine.input), textureRoots);
    const auto warnRefusals = [&] {
        for (const std::string& refusal : files->Refusals()) {
            Warn(err, commandLine, refusal);
        }
    };
    ModelReader reader(files);
    ImportLimits limits;
    limits.seconds = commandLine.timeoutSeconds;
    limits.memoryBytes = commandLine.maxMemoryBytes;
    const aiScene* read = nullptr;
    try {
        // The plug-in never asks for triangles (it writes polygons of any
        // size), so it is the user's --triangulate that asks here.
        read =
            &reader.Read(commandLine.input, request.triangulate || commandLine.triangulate, limits);
    } catch (...) {
        warnRefusals();
        throw;
    }
    const aiScene& model = *read;
    warnRefusals();
    for (const std::string& message : reader.RecoveredErrors()) {
        Warn(err, commandLine, message);
    }
    if (reader.UnkeptErrorCount() > 0) {
        Warn(err, commandLine,
             "and " + Counted(reader.UnkeptErrorCount(), "more error", "more errors") +
                 " the reader recovered from");
    }

    const std::string modelStem = Utf8FromPath(PathFromUtf8(commandLine.input).stem());
    EmbeddedTextureFolder embedded(modelStem, commandLine.maxTextureBytes);
    Orvex::MemoryScene scene;
    std::vector<std::string> warnings;
    SceneConverter::Convert(model, commandLine.input, request, embedded, *files,
                            commandLine.maxTextureBytes, scene, warnings, commandLine.axes);
    for (const std::string& warning : warnings) {
        Warn(err, commandLine, warning);
    }
    InterruptibleMesh::ThrowIfInterrupted();
    OutputPathCheck::AfterImport(commandLine, files->FilesRead());

    ProgressConsumer progress(consumer, showProgress ? &err : nullptr, scene.parts.size());
    try {
        scene.Translate(progress);
    } catch (...) {
        written = progress.Totals();
        throw;
    }
    written = progress.Totals();
    embedded.Remove();

    if (!commandLine.quiet) {
        PrintSummary(commandLine, progress.Totals(), start, out);
    }
    if (ending == ExportCommand::Ending::ExitProcess) {
        ExitAtOnce(out, err);
    }
}

// What an interrupted run left: every OBJ file it finished is whole, and
// nothing else was replaced.
std::string InterruptedLine(const CommandLine& commandLine, int sig, const ExportTotals& written) {
    const std::string by = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal";
    // Copies of images, each whole, under names no earlier file had.
    const std::string images =
        written.texturesCopied == 0
            ? std::string()
            : "; the " + Counted(written.texturesCopied, "image it copied", "images it copied") +
                  " into the texture folder stay";
    if (written.filesWritten == 0) {
        return "interrupted by " + by + ": no OBJ file was written, " +
               Printable(Quoted(commandLine.output)) + " was left as it was" + images;
    }
    return "interrupted by " + by + " after writing " +
           Counted(written.filesWritten, "whole OBJ file", "whole OBJ files") +
           " of the model; the others were left as they were" + images;
}

} // namespace

int ExportCommand::Run(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, bool showProgress, Ending ending) {
    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(arguments);
    } catch (const UsageError& error) {
        err << programName << ": " << error.what() << "\nTry '" << programName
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

    // Each of these names the file concerned: the host's and Boost's
    // exceptions carry the path, ModelError is made with it.
    std::string reason;
    ExportTotals written;
    try {
        Export(commandLine, out, err, showProgress && !commandLine.quiet, ending, written);
        return 0;
    } catch (const ModelError& error) {
        reason = error.what();
    } catch (const Orvex::Exception& error) {
        reason = error.what();
    } catch (const fs::filesystem_error& error) {
        reason = error.what();
    } catch (const std::bad_alloc&) {
        reason = "out of memory while exporting " + Quoted(commandLine.input);
    } catch (const std::exception& error) {
        reason = "cannot export " + Quoted(commandLine.input) + ": " + error.what();
    } catch (...) {
        reason = "cannot export " + Quoted(commandLine.input) + ": unknown error";
    }
    if (const int sig = InterruptSignals::Received()) {
        err << programName << ": " << InterruptedLine(commandLine, sig, written) << "\n"
            << std::flush;
        return 128 + sig;
    }
    err << programName << ": error: " << Printable(reason) << "\n" << std::flush;
    return 1;
}

} // namespace orvex_export
