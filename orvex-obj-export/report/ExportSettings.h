#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex_export {

struct CommandLine;

// The options that shape the files an export writes, by their value after
// parsing, as a report keeps them for --skip-existing: `--scale 10` is
// `--scale 10.0`, no --scale is `--scale 1`, and the axes are the rotation
// they mean (`--up-axis Y` is none). Run limits (--timeout, --max-memory),
// --threads and --quiet are not among them: an export that succeeded
// within them wrote the same files.
struct ExportSettings {
    bool perPart = false;
    bool strict = false;
    bool triangulate = false;
    double scale = 1;
    // Row by row; each entry 0, 1 or -1.
    std::array<int, 9> rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Absolute, as UTF-8, in the order given.
    std::vector<std::string> textureRoots;
    std::uint64_t maxTextureBytes = 0;

    static ExportSettings Of(const CommandLine& commandLine);
};

// The versions of what makes the files: this program, the plug-in it was
// built with, and the assimp it runs with.
struct MakerVersions {
    std::string program;
    std::string plugin;
    std::string assimp;

    static MakerVersions OfThisProgram();
};

} // namespace orvex_export
