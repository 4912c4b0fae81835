#include "output/OutputPathCheck.h"

#include "base/ModelError.h"
#include "base/OutputError.h"
#include "base/PathText.h"
#include "options/CommandLine.h"
#include "output/TextureFolderName.h"

#include "names/DerivedNames.h"

#include <boost/filesystem/operations.hpp>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

std::string Quoted(const fs::path& path) {
    return Quoted(Utf8FromPath(path));
}

// OUTPUT's folder as given, with its separator, or nothing: how the files
// beside OUTPUT are shown.
std::string ShownFolder(const fs::path& output) {
    const std::string shown = Utf8FromPath(output);
    return shown.substr(0, shown.size() - Utf8FromPath(output.filename()).size());
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& lowerEnd) {
    if (text.size() < lowerEnd.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerEnd.size(); ++i) {
        const char c = text[text.size() - lowerEnd.size() + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerEnd[i]) {
            return false;
        }
    }
    return true;
}

// OUTPUT is not the only file an export writes: beside it goes its MTL file,
// and under --per-part the part files instead, named with "_<part>" inserted
// before the first ".obj" of OUTPUT's name, each with its MTL file; the
// plug-in's own naming rules (names/DerivedNames.h) give both.
// A file the model reads that is one of them, or OUTPUT itself, would be
// written over while it is read. `read` is described to the user as `what`;
// output is OUTPUT made absolute.
void CheckWritesSpare(const CommandLine& commandLine, const fs::path& read, const fs::path& output,
                      const std::string& what) {
    if (fs::exists(output) && fs::equivalent(read, output)) {
        throw OutputError("cannot write " + Quoted(commandLine.output) + ": it is " + what);
    }
    // OUTPUT's name ends in ".obj" in some case (CommandLine checks it).
    const std::string outputName = Utf8FromPath(output.filename());
    const std::string mtlName = Orvex::MtlPath(Orvex::UTF8String(outputName)).Str();
    const fs::path mtl = output.parent_path() / PathFromUtf8(mtlName);
    if (fs::exists(mtl) && fs::equivalent(read, mtl)) {
        throw OutputError("cannot write " + Quoted(commandLine.output) + ": its MTL file " +
                          Quoted(ShownFolder(commandLine.output) + mtlName) + " is " + what);
    }
    const std::string prefix = outputName.substr(0, Orvex::PartSuffixPosition(outputName));
    if (!commandLine.perPart ||
        !fs::equivalent(fs::absolute(read).parent_path(), output.parent_path())) {
        return;
    }
    const std::string inputName = Utf8FromPath(read.filename());
    const bool partFileName =
        EndsWithIgnoringCase(inputName, ".obj") || EndsWithIgnoringCase(inputName, ".mtl");
    // The part's MTL file's name starts as the plug-in derives it from the
    // part file's name.
    const std::string mtlPrefix = Orvex::MtlNameStem(Orvex::UTF8String(prefix)).Str();
    for (const std::string& start : {prefix + "_", mtlPrefix + "_"}) {
        if (partFileName && inputName.compare(0, start.size(), start) == 0) {
            throw OutputError("cannot write " + Quoted(commandLine.output) +
                              " part by part: its part files " +
                              Quoted(ShownFolder(commandLine.output) + start + "<part>.obj") +
                              " and their MTL files could overwrite " + what);
        }
    }
}

// Whether a and b name one file: the same file when both exist, or else the
// same path once the links of the folders that exist are resolved (a file
// the export is about to create).
bool SamePath(const fs::path& a, const fs::path& b) {
    boost::system::error_code error;
    const bool aExists = fs::exists(a, error);
    const bool bExists = fs::exists(b, error);
    if (aExists && bExists) {
        return fs::equivalent(a, b, error) && !error;
    }
    if (aExists || bExists) {
        return false;
    }
    const fs::path aResolved = fs::weakly_canonical(fs::absolute(a), error);
    if (error) {
        return false;
    }
    const fs::path bResolved = fs::weakly_canonical(fs::absolute(b), error);
    return !error && aResolved == bResolved;
}

// Whether file lies directly in folder.
bool InFolder(const fs::path& file, const fs::path& folder) {
    boost::system::error_code error;
    const fs::path parent = fs::absolute(file).parent_path();
    return fs::is_directory(parent, error) && fs::is_directory(folder, error) &&
           fs::equivalent(parent, folder, error) && !error;
}

// Why the report can't go to report, or nothing: which of the export's own
// files it would replace.
std::string ReportClash(const CommandLine& commandLine, const fs::path& report,
                        const fs::path& output) {
    if (SamePath(report, output)) {
        return "it is OUTPUT";
    }
    const std::string outputName = Utf8FromPath(output.filename());
    const std::string mtlName = Orvex::MtlPath(Orvex::UTF8String(outputName)).Str();
    if (SamePath(report, output.parent_path() / PathFromUtf8(mtlName))) {
        return "it is OUTPUT's MTL file " + Quoted(ShownFolder(commandLine.output) + mtlName);
    }
    const fs::path folder = fs::absolute(report).parent_path();
    if (InFolder(folder, output.parent_path()) &&
        IsTextureFolderName(output, Utf8FromPath(folder.filename()))) {
        return "it is in a folder the textures are copied to, " + Quoted(folder);
    }
    if (!commandLine.perPart || !InFolder(report, output.parent_path())) {
        return std::string();
    }
    const std::string reportName = Utf8FromPath(report.filename());
    if (!EndsWithIgnoringCase(reportName, ".obj") && !EndsWithIgnoringCase(reportName, ".mtl")) {
        return std::string();
    }
    const std::string prefix = outputName.substr(0, Orvex::PartSuffixPosition(outputName));
    const std::string mtlPrefix = Orvex::MtlNameStem(Orvex::UTF8String(prefix)).Str();
    for (const std::string& start : {prefix + "_", mtlPrefix + "_"}) {
        if (reportName.compare(0, start.size(), start) == 0) {
            return "it could be one of the part files " +
                   Quoted(ShownFolder(commandLine.output) + start + "<part>.obj") +
                   " or their MTL files";
        }
    }
    return std::string();
}

} // namespace

void OutputPathCheck::BeforeImport(const CommandLine& commandLine) {
    const fs::path& input = commandLine.input;
    if (!fs::exists(input)) {
        throw ModelError("cannot read " + Quoted(commandLine.input) + ": no such file");
    }
    if (fs::is_directory(input)) {
        throw ModelError("cannot read " + Quoted(commandLine.input) + ": it is a folder");
    }
    // A FIFO or a device would block the reader or never end.
    if (!fs::is_regular_file(input)) {
        throw ModelError("cannot read " + Quoted(commandLine.input) + ": it is not a regular file");
    }
    const fs::path output = fs::absolute(commandLine.output);
    const fs::path folder = output.parent_path();
    if (!fs::exists(folder)) {
        throw OutputError("cannot write " + Quoted(commandLine.output) + ": the folder " +
                          Quoted(folder) + " does not exist");
    }
    if (!fs::is_directory(folder)) {
        throw OutputError("cannot write " + Quoted(commandLine.output) + ": " + Quoted(folder) +
                          " is not a folder");
    }
    if (fs::is_directory(output)) {
        throw OutputError("cannot write " + Quoted(commandLine.output) + ": it is a folder");
    }
    CheckWritesSpare(commandLine, input, output, "the model being read");
}

void OutputPathCheck::AfterImport(const CommandLine& commandLine,
                                  const std::set<fs::path>& filesRead) {
    const fs::path output = fs::absolute(commandLine.output);
    for (const fs::path& read : filesRead) {
        CheckWritesSpare(commandLine, read, output, "a file the model reads, " + Quoted(read));
    }
}

void OutputPathCheck::ReportTarget(const CommandLine& commandLine,
                                   const std::set<fs::path>& filesRead) {
    const fs::path& report = commandLine.report;
    if (report.empty()) {
        return;
    }
    boost::system::error_code error;
    const fs::file_type type = fs::status(report, error).type();
    if (type == fs::fifo_file || type == fs::character_file) {
        return;
    }
    const auto refuse = [&report](const std::string& reason) {
        throw OutputError("cannot write the report " + Quoted(report) + ": " + reason);
    };
    if (SamePath(report, commandLine.input)) {
        refuse("it is the model being read");
    }
    for (const fs::path& read : filesRead) {
        if (SamePath(report, read)) {
            refuse("it is a file the model reads, " + Quoted(read));
        }
    }
    // Where the report goes: through a link to a file, the file it leads to
    // is replaced.
    fs::path written = fs::weakly_canonical(fs::absolute(report), error);
    if (error) {
        written = report;
    }
    const std::string clash = ReportClash(commandLine, written, fs::absolute(commandLine.output));
    if (!clash.empty()) {
        refuse(clash);
    }
}

} // namespace orvex_export
