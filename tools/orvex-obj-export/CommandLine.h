#pragma once

#include "ModelAxes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// What the user asked for on the command line (UsageText lists the options):
//   orvex-obj-export [OPTIONS] INPUT OUTPUT.obj
//   orvex-obj-export --out-dir OUT [OPTIONS] INPUT...
//   orvex-obj-export --help | --version
struct CommandLine {
    enum class Action { Export, Help, Version };

    Action action = Action::Export;
    // UTF-8 paths as given.
    std::string input;
    std::string output;
    bool perPart = false;
    bool quiet = false;
    // Where the report goes: a UTF-8 path, "-" for standard output; empty
    // for no report.
    std::string report;
    // Fail with status 4 when something of the model was left out.
    bool strict = false;
    // Unset: no limit.
    std::optional<double> timeoutSeconds;
    std::optional<std::uint64_t> maxMemoryBytes;
    // UTF-8 folders, besides the model's own, whose files the model may
    // read, in the order given.
    std::vector<std::string> textureRoots;
    // The largest texture image copied: 1 GiB unless given.
    std::uint64_t maxTextureBytes = std::uint64_t{1} << 30;
    // The model's own axes unless --up-axis or --forward-axis is given.
    ModelAxes axes;
    // The factor for every length; unset: none.
    std::optional<double> scale;
    bool triangulate = false;

    // Batch mode, with --out-dir: the UTF-8 folder the models go to, and the
    // files and folders to convert, in the order given (input and output
    // stay empty).
    std::string outDir;
    std::vector<std::string> inputs;
    // Models converted at once; unset: one per core.
    std::optional<unsigned> jobs;
    bool skipExisting = false;
    // Where the manifest goes instead of converting; empty: convert.
    std::string manifestOut;
    // The options each model's export is given: every option of the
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
};

} // namespace orvex_export
