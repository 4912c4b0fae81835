#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex_export {

// What the user asked for on the command line:
//   orvex-obj-export INPUT OUTPUT.obj [--per-part] [--quiet]
//                    [--timeout SECONDS] [--max-memory BYTES]
//                    [--texture-root DIR]... [--max-texture-bytes N]
//   orvex-obj-export --help | --version
struct CommandLine {
    enum class Action { Export, Help, Version };

    Action action = Action::Export;
    // UTF-8 paths as given.
    std::string input;
    std::string output;
    bool perPart = false;
    bool quiet = false;
    // Unset: no limit.
    std::optional<double> timeoutSeconds;
    std::optional<std::uint64_t> maxMemoryBytes;
    // UTF-8 folders, besides the model's own, whose files the model may
    // read, in the order given.
    std::vector<std::string> textureRoots;
    // The largest texture image copied: 1 GiB unless given.
    std::uint64_t maxTextureBytes = std::uint64_t{1} << 30;

    // Throws UsageError for unknown options and missing or extra arguments.
    // "--" ends the options, for paths that start with '-'.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static const char* UsageText();
};

} // namespace orvex_export
