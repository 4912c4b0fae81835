#include "options/CommandLine.h"

#include "base/PathText.h"
#include "base/Terminal.h"
#include "base/UsageError.h"
#include "run/ProcessConfinement.h"

#include "OBJConsumerOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <thread>

namespace orvex_export {

namespace {

const char* const programName = "orvex-obj-export";

// The statuses the program ends with, as --help lists them.
struct ExitStatus {
    int code;
    const char* meaning;
};
const ExitStatus exitStatuses[] = {
    {0, "the export succeeded"},
    {1, "the model can't be read or converted, or a limit ended the reading"},
    {2, "usage error"},
    {3, "an output file can't be written (a full disk, a folder that is\n"
        "missing or not writable); worth trying again once that is mended"},
    {4, "with --strict: the export succeeded but left something out (a\n"
        "missing or refused texture, vertex colours, bones, ...)"},
    {130, "interrupted by SIGINT (Ctrl+C)"},
    {143, "interrupted by SIGTERM"},
};

const char* const description =
    "Converts a 3D model (glTF/GLB, FBX, Collada, 3DS, PLY, STL, OBJ and every\n"
    "other format assimp reads) to a Wavefront OBJ file with its MTL material\n"
    "library. Texture images are copied into a folder beside OUTPUT.obj, named\n"
    "after it.\n"
    "\n"
    "A model reads only regular files below its own folder (links resolved) and\n"
    "below each --texture-root; whatever else it names is refused with a warning.\n"
    "Only image files are copied as textures.\n"
    "\n"
    "The model keeps the axes assimp gives it unless --up-axis or --forward-axis\n"
    "asks for others. assimp's convention is +Y up and -Z forward (the model's\n"
    "front faces +Z, as in glTF); it turns Collada models to +Y up and takes\n"
    "glTF, FBX, OBJ, PLY, STL and most other formats as they are. Given one\n"
    "axis, the other keeps its default (Y up, -Z forward) unless that lies on\n"
    "the same line, and then moves on to the next of X Y Z -X -Y -Z, as in\n"
    "Blender's exporters: --up-axis Z alone gives X forward; for Z up with the\n"
    "front facing -Y, Blender's own axes, give --up-axis Z --forward-axis Y.\n"
    "\n"
    "With --out-dir OUT, every path given is an INPUT: a model, or a folder walked\n"
    "for the files assimp reads. Each model goes to OUT/<its folders below the\n"
    "INPUT folder>/<name>.obj, converted by a process of its own, --jobs at a time;\n"
    "the other options go to each. A model whose process crashes fails alone.\n"
    "Beside each OBJ file goes its report, <name>.obj.report.json, and OUT gets\n"
    "orvex-obj-export.jsonl (or --report FILE): the models' reports, one a line,\n"
    "then a summary line. The status is 0 when every model converted, otherwise\n"
    "the worst (highest) of theirs. Each process holds its whole model in memory:\n"
    "size --jobs by the free memory over the largest peakMemoryBytes reported.\n";

// A positive, finite number read in the classic locale whatever the
// process's, so "2.5" means the same everywhere and "2,5" nowhere.
double PositiveNumber(const std::string& option, const std::string& value, const char* what) {
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    double number = 0;
    if (!(in >> number) || !in.eof() || !std::isfinite(number) || number <= 0) {
        throw UsageError(option + " needs " + what + ", not '" + value + "'");
    }
    return number;
}

// A positive whole number of bytes.
std::uint64_t Bytes(const std::string& option, const std::string& value) {
    std::uint64_t bytes = 0;
    for (char c : value) {
        if (c < '0' || c > '9' ||
            bytes > (std::numeric_limits<std::uint64_t>::max() - (c - '0')) / 10) {
            bytes = 0;
            break;
        }
        bytes = bytes * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (bytes == 0) {
        throw UsageError(option + " needs a positive whole number of bytes, not '" + value + "'");
    }
    return bytes;
}

// A positive whole number no larger than limit.
unsigned Count(const std::string& option, const std::string& value, unsigned limit) {
    unsigned count = 0;
    for (char c : value) {
        if (c < '0' || c > '9' || count > limit) {
            count = 0;
            break;
        }
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    if (count == 0 || count > limit) {
        throw UsageError(option + " needs a whole number from 1 to " + std::to_string(limit) +
                         ", not '" + value + "'");
    }
    return count;
}

// The usage line first, then the description, the arguments, the options
// and the exit statuses; CLI11 would put the description first.
std::string HelpText(const CLI::App* app, const std::string& name, CLI::AppFormatMode mode) {
    CLI::Formatter formatter;
    formatter.column_width(26);
    formatter.label("Positionals", "Arguments");
    formatter.label("REQUIRED", "");
    std::ostringstream statuses;
    statuses << "Exit status:\n";
    for (const ExitStatus& status : exitStatuses) {
        std::string meaning = status.meaning;
        for (std::size_t at = meaning.find('\n'); at != std::string::npos;
             at = meaning.find('\n', at + 1)) {
            meaning.insert(at + 1, 8, ' ');
        }
        statuses << "  " << std::left << std::setw(6) << status.code << meaning << "\n";
    }
    return formatter.make_usage(app, name) + "   or: " + name +
           " --out-dir OUT [OPTIONS] INPUT...\n\n" + description + formatter.make_positionals(app) +
           formatter.make_groups(app, mode) + "\n" + statuses.str() +
           "\nA failed or interrupted export leaves the files of an earlier one as they were.\n";
}

Axis AxisOption(const std::string& option, const std::string& value) {
    const std::optional<Axis> axis = ModelAxes::Parse(value);
    if (!axis) {
        throw UsageError(option + " needs one of X Y Z -X -Y -Z, not '" + value + "'");
    }
    return *axis;
}

// The options, bound to commandLine, and the axes as given. Values that
// need converting are converted by their callbacks, which throw UsageError.
void DescribeOptions(CLI::App& app, CommandLine& commandLine, std::optional<Axis>& upAxis,
                     std::optional<Axis>& forwardAxis) {
    app.formatter_fn(HelpText);
    app.set_help_flag("-h,--help", "show this help");
    // Unknown options and extra paths are reported by Parse, one at a time.
    app.allow_extras();
    // CLI11 reads "/name" as the option "--name" on Windows unless told not
    // to; a model at "/models/a.glb" (a path from the current drive's root)
    // would be taken for an option. Options start with '-' everywhere.
    app.allow_windows_style_options(false);

    app.add_option_function<std::string>(
           "INPUT",
           [&commandLine](const std::string& value) { commandLine.input = PathFromUtf8(value); },
           "the model to convert; with --out-dir, models\nand folders of them, as many as given")
        ->required()
        ->type_name("");
    app.add_option_function<std::string>(
           "OUTPUT.obj",
           [&commandLine](const std::string& value) { commandLine.output = PathFromUtf8(value); },
           "the OBJ file to write; its MTL file and texture\nfolder go beside it (with --out-dir: "
           "one\nmore INPUT)")
        ->required()
        ->type_name("");

    app.add_flag("--per-part", commandLine.perPart,
                 "write one OBJ file per object of the model,\nnamed OUTPUT_<object>.obj, each "
                 "with its own\nMTL file");
    app.add_flag("-q,--quiet", commandLine.quiet, "print nothing but warnings and errors");
    app.add_option_function<std::string>(
           "--report",
           [&commandLine](const std::string& value) {
               if (value.empty()) {
                   throw UsageError("--report needs a file, or - for standard output");
               }
               commandLine.reportToStandardOutput = value == "-";
               commandLine.report = commandLine.reportToStandardOutput ? boost::filesystem::path()
                                                                       : PathFromUtf8(value);
           },
           "write what the run did as one line of JSON to\nFILE ('-': standard output, and the "
           "summary\ngoes to standard error); written for failed\nruns too")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--strict", commandLine.strict,
                 "exit with status 4 when the export left\nsomething of the model out");
    app.add_option_function<std::string>(
           "--timeout",
           [&commandLine](const std::string& value) {
               commandLine.timeoutSeconds =
                   PositiveNumber("--timeout", value, "a positive number of seconds");
           },
           "end the run (reading, conversion, writing)\nwhen it takes longer")
        ->type_name("SECONDS")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--max-memory",
           [&commandLine](const std::string& value) {
               commandLine.maxMemoryBytes = Bytes("--max-memory", value);
           },
           "end the reading of the model when the program\nholds more memory")
        ->type_name("BYTES")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::vector<std::string>>(
           "--texture-root",
           [&commandLine](const std::vector<std::string>& roots) {
               for (const std::string& root : roots) {
                   if (root.empty()) {
                       throw UsageError("--texture-root needs a folder");
                   }
               }
               commandLine.textureRoots.clear();
               for (const std::string& root : roots) {
                   commandLine.textureRoots.push_back(PathFromUtf8(root));
               }
           },
           "let the model read files below DIR too, and\nlook there by file name for "
           "textures the model\nnames by a path that doesn't lead to them; may\nbe given more "
           "than once, the folders are\nsearched in order. Without it, a model reads\nonly the "
           "files below its own folder")
        ->type_name("DIR")
        ->allow_extra_args(false);
    app.add_option_function<std::string>(
           "--max-texture-bytes",
           [&commandLine](const std::string& value) {
               commandLine.maxTextureBytes = Bytes("--max-texture-bytes", value);
           },
           "leave out texture images larger than N bytes\n(default 1073741824, 1 GiB)")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--up-axis",
           [&upAxis](const std::string& value) { upAxis = AxisOption("--up-axis", value); },
           "the axis the model's up is to lie on, one of\nX Y Z -X -Y -Z (default: the model's "
           "own)")
        ->type_name("AXIS")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--forward-axis",
           [&forwardAxis](const std::string& value) {
               forwardAxis = AxisOption("--forward-axis", value);
           },
           "the axis the model's forward is to lie on, one\nof X Y Z -X -Y -Z (default: the "
           "model's own)")
        ->type_name("AXIS")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--scale",
           [&commandLine](const std::string& value) {
               commandLine.scale = PositiveNumber("--scale", value, "a positive, finite number");
           },
           "multiply every length by F, a positive number\nwith a decimal point (0.01: centimetres "
           "to\nmetres)")
        ->type_name("F")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--triangulate", commandLine.triangulate,
                 "split every polygon into triangles; without\nit polygons stay polygons, as the "
                 "plug-in\nwrites them and never asks for triangles");
    app.add_option_function<std::string>(
           "--threads",
           [&commandLine](const std::string& value) {
               commandLine.writerThreads =
                   Count("--threads", value, Orvex::OBJConsumerOptions::maxWriterThreadCount);
           },
           "write the OBJ files on N threads in all, from\n1 to " +
               std::to_string(Orvex::OBJConsumerOptions::maxWriterThreadCount) +
               ": this one reads the model, "
               "N - 1\nformat the lines; the files are the same\nwhatever N (default: the "
               "hardware's "
               "threads,\nat most 4; with --out-dir, divided among the\n--jobs)")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--out-dir",
           [&commandLine](const std::string& value) {
               if (value.empty()) {
                   throw UsageError("--out-dir needs a folder");
               }
               commandLine.outDir = PathFromUtf8(value);
           },
           "convert every INPUT (a model, or a folder of\nthem) into OUT, each by a "
           "process of its own")
        ->type_name("OUT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option_function<std::string>(
           "--jobs",
           [&commandLine](const std::string& value) {
               commandLine.jobs = Count("--jobs", value, 1024);
           },
           "with --out-dir: convert N models at once\n(default: one per core)")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag(
        "--skip-existing", commandLine.skipExisting,
        "leave out a model whose report (beside its\nOBJ file; without --out-dir, the --report\n"
        "FILE) tells of a successful export of the\nsame input (its size and time), "
        "options and\nversions whose files are all there, with\ntheir sizes");
    app.add_option_function<std::string>(
           "--summarize",
           [&commandLine](const std::string& value) {
               if (value.empty()) {
                   throw UsageError("--summarize needs a manifest");
               }
               commandLine.summarize = PathFromUtf8(value);
           },
           "gather the reports the models of MANIFEST left\nbeside their outputs into "
           "orvex-obj-export.jsonl\n(or the --report FILE), as --out-dir writes it,\n"
           "and convert nothing")
        ->type_name("MANIFEST")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--keep-extension", commandLine.keepExtension,
                 "with --out-dir: name each output after the\nwhole input name (a.ac gives "
                 "a.ac.obj), so\nthat models differing only in their\nextension don't collide");
    app.add_option_function<std::string>(
           "--manifest-out",
           [&commandLine](const std::string& value) {
               if (value.empty()) {
                   throw UsageError("--manifest-out needs a file");
               }
               commandLine.manifestOut = PathFromUtf8(value);
           },
           "with --out-dir: write the list of models and\ntheir outputs to FILE (INPUT TAB "
           "OUTPUT a line,\nfor scripts/batch) and convert nothing")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag_callback(
        "--version", [] { throw CLI::CallForVersion(); },
        "show the versions of this program, the plug-in\nand assimp");
}

// What CLI11 left over: the first unknown option or extra argument is the
// error. The "--" that ended the options is left over too, and is none.
// In batch mode the paths past INPUT and OUTPUT.obj are more inputs, given
// to morePaths; otherwise they are errors too.
void RefuseExtras(const std::vector<std::string>& extras,
                  std::vector<boost::filesystem::path>* morePaths) {
    bool optionsEnded = false;
    for (const std::string& extra : extras) {
        if (extra == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && extra.size() > 1 && extra[0] == '-') {
            throw UsageError("unknown option '" + extra.substr(0, extra.find('=')) + "'");
        }
        if (morePaths == nullptr) {
            throw UsageError("unexpected argument '" + extra + "'");
        }
        morePaths->push_back(PathFromUtf8(extra));
    }
}

// The options of arguments that each model of a batch is given: all but the
// batch's own, with their values; no paths.
std::vector<std::string> WorkerOptions(const CLI::App& app,
                                       const std::vector<std::string>& arguments) {
    static const char* const batchOnly[] = {
        "--out-dir", "--jobs", "--skip-existing", "--manifest-out", "--report",
        "--quiet",   "-q",     "--keep-extension"};
    std::vector<std::string> options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            break;
        }
        if (argument.size() < 2 || argument[0] != '-') {
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = app.get_option_no_throw(name);
        const bool takesNext = option != nullptr && equals == std::string::npos &&
                               option->get_expected_min() > 0 && i + 1 < arguments.size();
        const bool kept =
            std::find(std::begin(batchOnly), std::end(batchOnly), name) == std::end(batchOnly);
        if (kept) {
            options.push_back(argument);
            if (takesNext) {
                options.push_back(arguments[i + 1]);
            }
        }
        i += takesNext ? 1 : 0;
    }
    return options;
}

// The arguments as CLI11 takes them, last first. Three of its readings are
// settled here instead: it takes the argument after "--option=" as the
// option's value, which would swallow a path when a script passes an empty
// value, and it refuses "--flag=VALUE" and a last option without its value
// with messages of its own wording.
std::vector<std::string> ForCli11(const CLI::App& app, const std::vector<std::string>& arguments) {
    std::vector<std::string> given;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        const bool isOption = !optionsEnded && argument.compare(0, 2, "--") == 0;
        optionsEnded = optionsEnded || argument == "--";
        const std::size_t equals = isOption ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = isOption ? app.get_option_no_throw(name) : nullptr;
        if (option != nullptr && equals == std::string::npos && option->get_expected_min() > 0 &&
            &argument == &arguments.back()) {
            throw UsageError(name + " needs a value");
        }
        if (option != nullptr && equals != std::string::npos && option->get_expected_max() == 0) {
            throw UsageError(name + " takes no value, not '" + argument + "'");
        }
        if (option != nullptr && equals != std::string::npos && equals + 1 == argument.size()) {
            given.push_back(name);
            given.emplace_back();
        } else {
            given.push_back(argument);
        }
    }
    return std::vector<std::string>(given.rbegin(), given.rend());
}

// ".obj" in any case: MODEL.OBJ is as much an OBJ file.
bool EndsInObj(const std::string& path) {
    const std::string extension = ".obj";
    if (path.size() <= extension.size()) {
        return false;
    }
    const std::size_t start = path.size() - extension.size();
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = path[start + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::optional<Axis> upAxis;
    std::optional<Axis> forwardAxis;
    CLI::App app("", programName);
    DescribeOptions(app, commandLine, upAxis, forwardAxis);
    std::vector<std::string> given = ForCli11(app, arguments);
    bool missingPaths = false;
    try {
        app.parse(given);
    } catch (const CLI::CallForHelp&) {
        commandLine.action = Action::Help;
        return commandLine;
    } catch (const CLI::CallForVersion&) {
        commandLine.action = Action::Version;
        return commandLine;
    } catch (const CLI::RequiredError&) {
        missingPaths = true;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    if (!commandLine.outDir.empty()) {
        if (!commandLine.input.empty()) {
            commandLine.inputs.push_back(commandLine.input);
        }
        if (!commandLine.output.empty()) {
            commandLine.inputs.push_back(commandLine.output);
        }
        RefuseExtras(app.remaining(), &commandLine.inputs);
        commandLine.input.clear();
        commandLine.output.clear();
        if (commandLine.inputs.empty()) {
            throw UsageError("--out-dir needs at least one INPUT");
        }
    } else {
        RefuseExtras(app.remaining(), nullptr);
        for (const char* batchOption : {"--jobs", "--manifest-out", "--keep-extension"}) {
            if (app.count(batchOption) != 0) {
                throw UsageError(std::string(batchOption) + " needs --out-dir");
            }
        }
        // The earlier export is known by its report.
        if (commandLine.skipExisting && commandLine.report.empty()) {
            throw UsageError("--skip-existing needs --out-dir, or --report FILE");
        }
    }
    commandLine.workerOptions = WorkerOptions(app, arguments);
    if (!commandLine.summarize.empty()) {
        if (!commandLine.outDir.empty() || !commandLine.input.empty()) {
            throw UsageError("--summarize takes no INPUT, OUTPUT or --out-dir");
        }
        return commandLine;
    }
    if (missingPaths && commandLine.outDir.empty()) {
        throw UsageError(app.count("INPUT") == 0 ? "missing INPUT and OUTPUT.obj"
                                                 : "missing OUTPUT.obj");
    }
    commandLine.axes = ModelAxes::Completed(upAxis, forwardAxis);
    if (commandLine.axes.OnOneLine()) {
        throw UsageError(std::string("--up-axis ") + ModelAxes::Name(commandLine.axes.up) +
                         " and --forward-axis " + ModelAxes::Name(commandLine.axes.forward) +
                         " lie on one line; they must be at right angles");
    }
    if (commandLine.outDir.empty()) {
        const std::string output = Utf8FromPath(commandLine.output);
        // The plug-in takes the output path as Unicode text and names every
        // file it writes from it: bytes that are no UTF-8 (a name unpacked
        // from an old archive) would become U+FFFD, and the files would land
        // under another name.
        if (!IsUtf8(output)) {
            throw UsageError("OUTPUT '" + Printable(output) +
                             "' is not valid UTF-8; the files written are named in Unicode, so "
                             "give OUTPUT a name in UTF-8");
        }
        if (!EndsInObj(output)) {
            throw UsageError("OUTPUT must be a path ending in .obj, not '" + output + "'");
        }
    }
    return commandLine;
}

unsigned CommandLine::DefaultWriterThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, defaultWriterThreadsAtMost);
}

std::string CommandLine::UsageText() {
    CommandLine unused;
    std::optional<Axis> upAxis;
    std::optional<Axis> forwardAxis;
    CLI::App app("", programName);
    DescribeOptions(app, unused, upAxis, forwardAxis);
    return app.help() + WorkerBoundsHelpText();
}

} // namespace orvex_export
