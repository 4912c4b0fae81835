#pragma once

#include "conversion/ModelAxes.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// What the user asked for on the command line (UsageText lists the options):
//   orvex-obj-export [OPTIONS] INPUT OUTPUT.obj
//   orvex-obj-export --out-dir OUT [OPTIONS] INPUT...
//   orvex-obj-export --summarize MANIFEST [--report FILE] [--quiet]
//   orvex-obj-export --help | --version
// Each path is made once from its UTF-8 argument (PathFromUtf8); text is
// made of it again only where text is needed: in messages, in the report,
// for assimp and in a worker's arguments.
struct CommandLine {
    enum class Action { Export, Help, Version };

    Action action = Action::Export;
    boost::filesystem::path input;
    boost::filesystem::path output;
    bool perPart = false;
    bool quiet = false;
    // Where the report goes: the file `report`, or standard output when
    // --report is "-"; no report when neither is set.
    boost::filesystem::path report;
    bool reportToStandardOutput = false;
    // Fail with status 4 when something of the model was left out.
    bool strict = false;
    // Unset: no limit.
    std::optional<double> timeoutSeconds;
    std::optional<std::uint64_t> maxMemoryBytes;
    // Folders, besides the model's own, whose files the model may read, in
    // the order given.
    std::vector<boost::filesystem::path> textureRoots;
    // The largest texture image copied: 1 GiB unless given.
    std::uint64_t maxTextureBytes = std::uint64_t{1} << 30;
    // The model's own axes unless --up-axis or --forward-axis is given.
    ModelAxes axes;
    // The factor for every length; unset: none.
    std::optional<double> scale;
    bool triangulate = false;
    // The threads that write the OBJ files, this one among them; unset:
    // DefaultWriterThreads(), or in batch mode what BatchCommand gives each
    // model.
    std::optional<unsigned> writerThreads;

    // Batch mode, with --out-dir: the folder the models go to, and the files
    // and folders to convert, in the order given (input and output stay
    // empty).
    boost::filesystem::path outDir;
    std::vector<boost::filesystem::path> inputs;
    // Models converted at once; unset: one per core.
    std::optional<unsigned> jobs;
    // Without --out-dir: when the --report FILE tells of an export that
    // stands (StandingExport), convert nothing.
    bool skipExisting = false;
    // Outputs named after the whole input name (a.ac gives a.ac.obj), so
    // that models differing only in their extension don't collide.
    bool keepExtension = false;
    // Where the manifest goes instead of converting; empty: convert.
    boost::filesystem::path manifestOut;
    // `--summarize MANIFEST`: gather the reports of a manifest's models
    // (BatchSummary) instead of converting; empty: convert.
    boost::filesystem::path summarize;
    // The options each model's export is given (in batch mode), or this
    // export was (as its report records them): every option of the
    // arguments but the batch's own (--out-dir, --jobs, --skip-existing,
    // --manifest-out, --report, --quiet), in the order given.
    std::vector<std::string> workerOptions;

    // Throws UsageError for unknown options, bad values, and missing or
    // extra arguments. Options may come before, between and after the paths;
    // "--" ends them, for paths that start with '-'. Numbers are read the
    // same way whatever the process's locale.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    // The text of --help, made from the options Parse knows.
    static std::string UsageText();
    // The hardware's threads, at most defaultWriterThreadsAtMost; 1 when it
    // doesn't tell.
    static unsigned DefaultWriterThreads();
    static constexpr unsigned defaultWriterThreadsAtMost = 4;
};

} // namespace orvex_export
