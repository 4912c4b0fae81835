#include "CommandLine.h"

#include "UsageError.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace orvex_export {

namespace {

// A positive number of seconds, read in the classic locale whatever the
// user's, so "2.5" means the same everywhere.
double Seconds(const std::string& option, const std::string& value) {
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    double seconds = 0;
    if (!(in >> seconds) || !in.eof() || !std::isfinite(seconds) || seconds <= 0) {
        throw UsageError(option + " needs a positive number of seconds, not '" + value + "'");
    }
    return seconds;
}

// A positive whole number of bytes.
std::uint64_t Bytes(const std::string& option, const std::string& value) {
    std::uint64_t bytes = 0;
    for (char c : value) {
        // The limit is tested before the multiplication, as the sum would wrap unnoticed. At
        // 1844674407370955161 a further digit 5 still fits, giving the largest 64-bit value, while
        // a 6 lowers the bound to 1844674407370955160 and is refused.
        if (c < '0' || c > '9' ||
            bytes > (std::numeric_limits<std::uint64_t>::max() - (c - '0')) / 10) {
            bytes = 0;
            break;
        }
        bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Zero stands for every kind of failure: an empty value, a character that is no digit, an
    // overflow and a plain 0 all end in the same message.
    if (bytes == 0) {
        throw UsageError(option + " needs a positive whole number of bytes, not '" + value + "'");
    }
    return bytes;
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--option=VALUE" or "--option VALUE".
        const auto value = [&](const std::string& option) {
            if (argument.size() > option.size()) {
                return argument.substr(option.size() + 1);
            }
            if (i + 1 == arguments.size()) {
                throw UsageError(option + " needs a value");
            }
            return arguments[++i];
        };
        const auto isOption = [&](const std::string& option) {
            return argument == option || argument.compare(0, option.size() + 1, option + "=") == 0;
        };
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--per-part") {
            commandLine.perPart = true;
        } else if (argument == "--quiet" || argument == "-q") {
            commandLine.quiet = true;
        } else if (isOption("--timeout")) {
            commandLine.timeoutSeconds = Seconds("--timeout", value("--timeout"));
        } else if (isOption("--max-memory")) {
            commandLine.maxMemoryBytes = Bytes("--max-memory", value("--max-memory"));
        } else if (argument == "--help" || argument == "-h") {
            commandLine.action = Action::Help;
        } else if (argument == "--version") {
            commandLine.action = Action::Version;
        } else if (isOption("--texture-root")) {
            commandLine.textureRoots.push_back(value("--texture-root"));
            if (commandLine.textureRoots.back().empty()) {
                throw UsageError("--texture-root needs a folder");
            }
        } else if (isOption("--max-texture-bytes")) {
            commandLine.maxTextureBytes =
                Bytes("--max-texture-bytes", value("--max-texture-bytes"));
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
           "                        [--timeout SECONDS] [--max-memory BYTES]\n"
           "                        [--texture-root DIR]... [--max-texture-bytes N]\n"
           "\n"
           "Converts a 3D model (glTF/GLB, FBX, Collada, 3DS, PLY, STL, OBJ and every\n"
           "other format assimp reads) to a Wavefront OBJ file with its MTL material\n"
           "library. Texture images are copied into a folder beside OUTPUT.obj, named\n"
           "after it.\n"
           "\n"
           "A model reads only regular files below its own folder (links resolved) and\n"
           "below each --texture-root; whatever else it names is refused with a warning.\n"
           "Only image files are copied as textures.\n"
           "\n"
           "Options:\n"
           "  --per-part   write one OBJ file per object of the model, named\n"
           "               OUTPUT_<object>.obj, each with its own MTL file\n"
           "  -q, --quiet  print nothing but warnings and errors\n"
           "  --timeout SECONDS\n"
           "               end the reading of the model when it takes longer\n"
           "  --max-memory BYTES\n"
           "               end the reading of the model when the program holds more\n"
           "               memory\n"
           "  --texture-root DIR\n"
           "               let the model read files below DIR too, and look there by\n"
           "               file name for textures the model names by a path that\n"
           "               doesn't lead to them; may be given more than once, the\n"
           "               folders are searched in order. Without it, a model reads\n"
           "               only the files below its own folder\n"
           "  --max-texture-bytes N\n"
           "               leave out texture images larger than N bytes\n"
           "               (default 1073741824, 1 GiB)\n"
           "  -h, --help   show this help\n"
           "  --version    show the versions of this program, the plug-in and assimp\n"
           "\n"
           "Exit status: 0 on success, 1 when the export fails (the model can't be read\n"
           "or a file can't be written; a limit ended the reading), 2 for a usage\n"
           "error, 130 after SIGINT (Ctrl+C) and 143 after SIGTERM. A failed or\n"
           "interrupted export leaves the files of an earlier one as they were.\n";
}

} // namespace orvex_export
