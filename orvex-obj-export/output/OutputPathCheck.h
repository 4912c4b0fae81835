#pragma once

#include <boost/filesystem/path.hpp>

#include <set>

namespace orvex_export {

struct CommandLine;

// Refuses an export that can't succeed or would destroy its own input: a
// missing model or one that is no regular file, a missing output folder, or
// an output file (OUTPUT, its MTL file, or under --per-part a part file) that
// is the model or another file the model reads. Each refusal names the path
// concerned: a ModelError for the model, an OutputError for the output.
class OutputPathCheck {
public:
    // Run before anything is read: the model and the output folder.
    static void BeforeImport(const CommandLine& commandLine);
    // Run once the model and its textures are read, before anything is
    // written: every file they read (material libraries, buffers, images).
    static void AfterImport(const CommandLine& commandLine,
                            const std::set<boost::filesystem::path>& filesRead);
    // The --report file, when one is given, is none of the files the export
    // writes (OUTPUT, its MTL file, part files, or anything in a texture
    // folder of OUTPUT's) nor the model or any of filesRead (the files the
    // model has read so far). Throws OutputError "cannot write the report
    // '<path>': it is ...". A pipe or a device passes: it is written in place.
    static void ReportTarget(const CommandLine& commandLine,
                             const std::set<boost::filesystem::path>& filesRead);
};

} // namespace orvex_export
