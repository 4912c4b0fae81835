#include "CommandLine.h"

#include "UsageError.h"

namespace orvex_export {

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--per-part") {
            commandLine.perPart = true;
        } else if (argument == "--quiet" || argument == "-q") {
            commandLine.quiet = true;
        } else if (argument == "--help" || argument == "-h") {
            commandLine.action = Action::Help;
        } else if (argument == "--version") {
            commandLine.action = Action::Version;
        } else {
            throw UsageError("unknown option '" + argument + "'");
        }
    }
    if (commandLine.action != Action::Export) {
        return commandLine;
    }
    if (paths.size() < 2) {
        throw UsageError(paths.empty() ? "missing INPUT and OUTPUT.obj" : "missing OUTPUT.obj");
    }
    if (paths.size() > 2) {
        throw UsageError("unexpected argument '" + paths[2] + "'");
    }
    commandLine.input = paths[0];
    commandLine.output = paths[1];
    const std::string extension = ".obj";
    const std::string& output = commandLine.output;
    if (output.size() <= extension.size() ||
        output.compare(output.size() - extension.size(), extension.size(), extension) != 0) {
        throw UsageError("OUTPUT must be a path ending in .obj, not '" + output + "'");
    }
    return commandLine;
}

const char* CommandLine::UsageText() {
    return "Usage: orvex-obj-export INPUT OUTPUT.obj [--per-part] [--quiet]\n"
           "\n"
           "Converts a 3D model (glTF/GLB, FBX, Collada, 3DS, PLY, STL, OBJ and every\n"
           "other format assimp reads) to a Wavefront OBJ file with its MTL material\n"
           "library. Texture images are copied into a folder beside OUTPUT.obj, named\n"
           "after it.\n"
           "\n"
           "Options:\n"
           "  --per-part   write one OBJ file per object of the model, named\n"
           "               OUTPUT_<object>.obj, each with its own MTL file\n"
           "  -q, --quiet  print nothing but warnings and errors\n"
           "  -h, --help   show this help\n"
           "  --version    show the versions of this program, the plug-in and assimp\n"
           "\n"
           "Exit status: 0 on success, 1 when the export fails, 2 for a usage error.\n";
}

} // namespace orvex_export
