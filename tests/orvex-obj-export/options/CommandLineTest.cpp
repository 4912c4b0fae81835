// The exporter's command line: what each option sets, wherever it stands,
// and how a bad one is refused.
#include "options/CommandLine.h"
#include "ExportRun.h"
#include "base/PathText.h"
#include "base/UsageError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <functional>
#include <locale>
#include <string>
#include <vector>

namespace orvex_test {
namespace {

using orvex_export::Axis;
using orvex_export::CommandLine;
using orvex_export::PathFromUtf8;
using orvex_export::Utf8FromPath;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Paths are compared as the text they stand for: boost compares them element
// by element, which overlooks some differences of the text.
std::vector<std::string> Texts(const std::vector<boost::filesystem::path>& paths) {
    std::vector<std::string> texts;
    for (const boost::filesystem::path& path : paths) {
        texts.push_back(Utf8FromPath(path));
    }
    return texts;
}

// Help and version need nothing else; what else they set is not used.
void ExpectSame(const CommandLine& parsed, const CommandLine& expected) {
    EXPECT_EQ(parsed.action, expected.action);
    if (expected.action != CommandLine::Action::Export) {
        return;
    }
    EXPECT_EQ(Utf8FromPath(parsed.input), Utf8FromPath(expected.input));
    EXPECT_EQ(Utf8FromPath(parsed.output), Utf8FromPath(expected.output));
    EXPECT_EQ(parsed.perPart, expected.perPart);
    EXPECT_EQ(parsed.quiet, expected.quiet);
    EXPECT_EQ(parsed.timeoutSeconds, expected.timeoutSeconds);
    EXPECT_EQ(parsed.maxMemoryBytes, expected.maxMemoryBytes);
    EXPECT_EQ(Utf8FromPath(parsed.report), Utf8FromPath(expected.report));
    EXPECT_EQ(parsed.reportToStandardOutput, expected.reportToStandardOutput);
    EXPECT_EQ(Texts(parsed.textureRoots), Texts(expected.textureRoots));
    EXPECT_EQ(parsed.maxTextureBytes, expected.maxTextureBytes);
    EXPECT_EQ(parsed.axes.up, expected.axes.up);
    EXPECT_EQ(parsed.axes.forward, expected.axes.forward);
    EXPECT_EQ(parsed.scale, expected.scale);
    EXPECT_EQ(parsed.triangulate, expected.triangulate);
    EXPECT_EQ(parsed.writerThreads, expected.writerThreads);
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    // Changes the defaults, with "a.gltf" and "b.obj" as the paths, into what
    // the arguments ask for.
    std::function<void(CommandLine&)> expected;
};

void PrintTo(const ParseCase& parse, std::ostream* os) {
    *os << parse.name;
}

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, SetsWhatTheOptionsSay) {
    CommandLine expected;
    expected.input = "a.gltf";
    expected.output = "b.obj";
    GetParam().expected(expected);
    ExpectSame(CommandLine::Parse(GetParam().arguments), expected);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Parsing,
    ::testing::Values(
        ParseCase{"PathsOnly", {"a.gltf", "b.obj"}, [](CommandLine&) {}},
        // On Windows, CLI11 would otherwise take "/q" for -q.
        ParseCase{"PathsFromTheRootAreNoWindowsStyleOptions",
                  {"/q", "/models/b.obj"},
                  [](CommandLine& c) {
                      c.input = "/q";
                      c.output = "/models/b.obj";
                  }},
        ParseCase{"FlagsBeforeBetweenAndAfterThePaths",
                  {"--per-part", "a.gltf", "-q", "b.obj", "--timeout", "2.5"},
                  [](CommandLine& c) {
                      c.perPart = true;
                      c.quiet = true;
                      c.timeoutSeconds = 2.5;
                  }},
        ParseCase{"ValuesAfterAnEqualsSign",
                  {"a.gltf", "b.obj", "--timeout=0.25", "--max-memory=1000",
                   "--max-texture-bytes=18446744073709551615"},
                  [](CommandLine& c) {
                      c.timeoutSeconds = 0.25;
                      c.maxMemoryBytes = 1000;
                      c.maxTextureBytes = 18446744073709551615u;
                  }},
        ParseCase{"TextureRootsInOrder",
                  {"--texture-root", "../OBJ", "a.gltf", "--texture-root=/srv/textures", "b.obj"},
                  [](CommandLine& c) {
                      c.textureRoots = {"../OBJ", "/srv/textures"};
                  }},
        ParseCase{"TextureRootTakesOneFolder",
                  {"--texture-root", "t", "a.gltf", "b.obj"},
                  [](CommandLine& c) { c.textureRoots = {"t"}; }},
        ParseCase{"TheLastOfARepeatedValueCounts",
                  {"--timeout", "1", "--max-memory", "5", "a.gltf", "b.obj", "--timeout", "3",
                   "--max-memory", "7"},
                  [](CommandLine& c) {
                      c.timeoutSeconds = 3;
                      c.maxMemoryBytes = 7;
                  }},
        ParseCase{"NumbersInExponentForm",
                  {"--timeout", "1e1", "a.gltf", "b.obj"},
                  [](CommandLine& c) { c.timeoutSeconds = 10; }},
        ParseCase{"BothAxes",
                  {"--up-axis", "Z", "a.gltf", "b.obj", "--forward-axis", "Y"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::Z;
                      c.axes.forward = Axis::Y;
                  }},
        ParseCase{"NegativeAxesAfterAnEqualsSignOrAsTheirOwnArgument",
                  {"--up-axis=-X", "--forward-axis", "-Y", "a.gltf", "b.obj"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::NegativeX;
                      c.axes.forward = Axis::NegativeY;
                  }},
        ParseCase{"AxesInLowerCase",
                  {"--up-axis", "z", "--forward-axis", "-y", "a.gltf", "b.obj"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::Z;
                      c.axes.forward = Axis::NegativeY;
                  }},
        // Blender's exporters: the default forward -Z moves on to X.
        ParseCase{"UpAxisAloneOnTheForwardLine",
                  {"--up-axis", "Z", "a.gltf", "b.obj"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::Z;
                      c.axes.forward = Axis::X;
                  }},
        ParseCase{"UpAxisAloneOffTheForwardLine",
                  {"--up-axis", "-X", "a.gltf", "b.obj"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::NegativeX;
                      c.axes.forward = Axis::NegativeZ;
                  }},
        // The default up Y moves on to Z.
        ParseCase{"ForwardAxisAloneOnTheUpLine",
                  {"--forward-axis", "-Y", "a.gltf", "b.obj"},
                  [](CommandLine& c) {
                      c.axes.up = Axis::Z;
                      c.axes.forward = Axis::NegativeY;
                  }},
        ParseCase{"ScaleAndTriangulate",
                  {"a.gltf", "--scale", "0.01", "b.obj", "--triangulate"},
                  [](CommandLine& c) {
                      c.scale = 0.01;
                      c.triangulate = true;
                  }},
        ParseCase{"ScaleInExponentForm",
                  {"--scale=2.5e-3", "a.gltf", "b.obj"},
                  [](CommandLine& c) { c.scale = 2.5e-3; }},
        ParseCase{"UpperCaseObjOutput",
                  {"a.gltf", "MODEL.OBJ"},
                  [](CommandLine& c) { c.output = "MODEL.OBJ"; }},
        ParseCase{"MixedCaseObjOutput",
                  {"a.gltf", "out/Model.Obj"},
                  [](CommandLine& c) { c.output = "out/Model.Obj"; }},
        ParseCase{"DoubleDashEndsTheOptions",
                  {"--quiet", "--", "-model.ply", "--per-part.obj"},
                  [](CommandLine& c) {
                      c.quiet = true;
                      c.input = "-model.ply";
                      c.output = "--per-part.obj";
                  }},
        ParseCase{"NonAsciiPaths",
                  {u8"modèle/größe.gltf", u8"выход.obj"},
                  [](CommandLine& c) {
                      c.input = PathFromUtf8(u8"modèle/größe.gltf");
                      c.output = PathFromUtf8(u8"выход.obj");
                  }},
        ParseCase{"DashAloneIsAPath", {"-", "b.obj"}, [](CommandLine& c) { c.input = "-"; }},
        ParseCase{"HelpWinsOverMissingPaths",
                  {"--per-part", "--help"},
                  [](CommandLine& c) { c.action = CommandLine::Action::Help; }},
        ParseCase{"ShortHelp",
                  {"a.gltf", "-h"},
                  [](CommandLine& c) { c.action = CommandLine::Action::Help; }},
        ParseCase{"Version",
                  {"--version"},
                  [](CommandLine& c) {
                      c = CommandLine{};
                      c.action = CommandLine::Action::Version;
                  }}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Where the report goes: a file, or standard output for "-" alone; the last
// --report given counts.
INSTANTIATE_TEST_SUITE_P(
    Report, Parsing,
    ::testing::Values(ParseCase{"ToAFile",
                                {"--report", u8"отчёт.json", "a.gltf", "b.obj"},
                                [](CommandLine& c) { c.report = PathFromUtf8(u8"отчёт.json"); }},
                      ParseCase{"DashIsStandardOutput",
                                {"a.gltf", "b.obj", "--report=-"},
                                [](CommandLine& c) { c.reportToStandardOutput = true; }},
                      ParseCase{"AFileAfterTheDashCounts",
                                {"--report", "-", "a.gltf", "b.obj", "--report", "r.json"},
                                [](CommandLine& c) { c.report = "r.json"; }},
                      ParseCase{"TheDashAfterAFileCounts",
                                {"--report", "r.json", "a.gltf", "b.obj", "--report", "-"},
                                [](CommandLine& c) { c.reportToStandardOutput = true; }},
                      ParseCase{"ADashInAFolderIsAFile",
                                {"--report", "./-", "a.gltf", "b.obj"},
                                [](CommandLine& c) { c.report = "./-"; }}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Threads, Parsing,
    ::testing::Values(ParseCase{"One",
                                {"--threads", "1", "a.gltf", "b.obj"},
                                [](CommandLine& c) { c.writerThreads = 1; }},
                      ParseCase{"TheMost",
                                {"a.gltf", "b.obj", "--threads=64"},
                                [](CommandLine& c) { c.writerThreads = 64; }},
                      ParseCase{"TheLastCounts",
                                {"--threads", "8", "a.gltf", "b.obj", "--threads", "2"},
                                [](CommandLine& c) { c.writerThreads = 2; }}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// A refused command line: status 2, nothing on stdout, and on stderr the
// reason and the pointer to --help, nothing else.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

void PrintTo(const UsageCase& usage, std::ostream* os) {
    *os << usage.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, StatusTwoTheReasonAndThePointerToHelp) {
    const ExportRun run = RunExport(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_EQ(run.err, std::string("orvex-obj-export: ") + GetParam().reason +
                           "\nTry 'orvex-obj-export --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "missing INPUT and OUTPUT.obj"},
        UsageCase{"NoOutput", {"model.gltf"}, "missing OUTPUT.obj"},
        UsageCase{"OnlyOptions", {"--per-part", "-q"}, "missing INPUT and OUTPUT.obj"},
        UsageCase{"ExtraArgument", {"a.gltf", "b.obj", "c"}, "unexpected argument 'c'"},
        UsageCase{"ControlCharactersInAWrongOutputAreEscaped",
                  {"a.gltf", "b\x1b[2J.txt"},
                  "OUTPUT must be a path ending in .obj, not 'b\\x1B[2J.txt'"},
        UsageCase{"ControlCharactersInABadValueAreEscaped",
                  {"--scale", "2\x07", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '2\\x07'"},
        UsageCase{
            "OutDirWithoutInput", {"--out-dir", "out", "-q"}, "--out-dir needs at least one INPUT"},
        UsageCase{"EmptyOutDir", {"--out-dir=", "a.gltf"}, "--out-dir needs a folder"},
        UsageCase{
            "JobsWithoutOutDir", {"--jobs", "2", "a.gltf", "b.obj"}, "--jobs needs --out-dir"},
        UsageCase{"SkipExistingWithoutOutDir",
                  {"a.gltf", "b.obj", "--skip-existing"},
                  "--skip-existing needs --out-dir, or --report FILE"},
        UsageCase{"ManifestOutWithoutOutDir",
                  {"--manifest-out", "m.tsv", "a.gltf", "b.obj"},
                  "--manifest-out needs --out-dir"},
        UsageCase{"NoThreads",
                  {"--threads", "0", "a.gltf", "b.obj"},
                  "--threads needs a whole number from 1 to 64, not '0'"},
        UsageCase{"TooManyThreads",
                  {"a.gltf", "b.obj", "--threads=65"},
                  "--threads needs a whole number from 1 to 64, not '65'"},
        UsageCase{"ThreadsNotANumber",
                  {"--threads", "four", "a.gltf", "b.obj"},
                  "--threads needs a whole number from 1 to 64, not 'four'"},
        UsageCase{"ThreadsNegative",
                  {"--threads=-2", "a.gltf", "b.obj"},
                  "--threads needs a whole number from 1 to 64, not '-2'"},
        UsageCase{"ThreadsEmpty",
                  {"--threads=", "a.gltf", "b.obj"},
                  "--threads needs a whole number from 1 to 64, not ''"},
        UsageCase{
            "ThreadsWithoutAValue", {"a.gltf", "b.obj", "--threads"}, "--threads needs a value"},
        UsageCase{"NoJobs",
                  {"--out-dir", "out", "--jobs", "0", "a.gltf"},
                  "--jobs needs a whole number from 1 to 1024, not '0'"},
        UsageCase{"TooManyJobs",
                  {"--out-dir", "out", "--jobs", "99999999999", "a.gltf"},
                  "--jobs needs a whole number from 1 to 1024, not '99999999999'"},
        UsageCase{"UnknownOptionInBatch",
                  {"--out-dir", "out", "a.gltf", "--colour"},
                  "unknown option '--colour'"},
        UsageCase{"ExtraArgumentAfterDoubleDash",
                  {"a.gltf", "b.obj", "--", "-c"},
                  "unexpected argument '-c'"},
        UsageCase{"UnknownOption", {"--flat", "a.gltf", "b.obj"}, "unknown option '--flat'"},
        UsageCase{"UnknownOptionAfterThePaths",
                  {"a.gltf", "b.obj", "--flat=1"},
                  "unknown option '--flat'"},
        UsageCase{"UnknownShortOption", {"-x", "a.gltf", "b.obj"}, "unknown option '-x'"},
        UsageCase{"UnknownOptionWinsOverMissingPaths", {"--flat", "a"}, "unknown option '--flat'"},
        UsageCase{
            "OptionsAreNotAbbreviated", {"--per", "a.gltf", "b.obj"}, "unknown option '--per'"},
        UsageCase{"OutputNotObj",
                  {"a.gltf", "b.stl"},
                  "OUTPUT must be a path ending in .obj, not 'b.stl'"},
        UsageCase{"OutputOnlyAnExtension",
                  {"a.gltf", ".obj"},
                  "OUTPUT must be a path ending in .obj, not '.obj'"},
        UsageCase{"FlagWithAValue",
                  {"--quiet=yes", "a.gltf", "b.obj"},
                  "--quiet takes no value, not '--quiet=yes'"},
        UsageCase{"FlagWithAnEmptyValue",
                  {"a.gltf", "b.obj", "--per-part="},
                  "--per-part takes no value, not '--per-part='"},
        UsageCase{"TextureRootWithoutFolder",
                  {"a.gltf", "b.obj", "--texture-root"},
                  "--texture-root needs a value"},
        // A script's empty variable must not make the next argument the folder.
        UsageCase{"TextureRootEmpty",
                  {"--texture-root=", "a.gltf", "b.obj"},
                  "--texture-root needs a folder"},
        UsageCase{"TextureRootEmptyAsItsOwnArgument",
                  {"--texture-root", "", "a.gltf", "b.obj"},
                  "--texture-root needs a folder"},
        UsageCase{"TimeoutEmpty",
                  {"--timeout=", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not ''"},
        UsageCase{"TimeoutWithADecimalComma",
                  {"--timeout", "0,5", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not '0,5'"},
        UsageCase{"TimeoutZero",
                  {"--timeout", "0", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not '0'"},
        UsageCase{"TimeoutNegative",
                  {"--timeout", "-1", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not '-1'"},
        UsageCase{"TimeoutInfinite",
                  {"--timeout", "1e999", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not '1e999'"},
        UsageCase{"TimeoutNotANumber",
                  {"--timeout", "nan", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not 'nan'"},
        UsageCase{"TimeoutWithUnit",
                  {"--timeout", "5s", "a.gltf", "b.obj"},
                  "--timeout needs a positive number of seconds, not '5s'"},
        UsageCase{"UpAxisUnknown",
                  {"--up-axis", "W", "a.gltf", "b.obj"},
                  "--up-axis needs one of X Y Z -X -Y -Z, not 'W'"},
        UsageCase{"UpAxisWithAPlusSign",
                  {"--up-axis", "+Z", "a.gltf", "b.obj"},
                  "--up-axis needs one of X Y Z -X -Y -Z, not '+Z'"},
        UsageCase{"ForwardAxisEmpty",
                  {"--forward-axis=", "a.gltf", "b.obj"},
                  "--forward-axis needs one of X Y Z -X -Y -Z, not ''"},
        UsageCase{"ForwardAxisTwoAxes",
                  {"--forward-axis", "XY", "a.gltf", "b.obj"},
                  "--forward-axis needs one of X Y Z -X -Y -Z, not 'XY'"},
        UsageCase{"AxesOppositeOnOneLine",
                  {"--up-axis", "Y", "--forward-axis", "-Y", "a.gltf", "b.obj"},
                  "--up-axis Y and --forward-axis -Y lie on one line; they must be at right "
                  "angles"},
        UsageCase{"AxesTheSame",
                  {"a.gltf", "b.obj", "--up-axis=z", "--forward-axis=Z"},
                  "--up-axis Z and --forward-axis Z lie on one line; they must be at right "
                  "angles"},
        UsageCase{"ScaleWithADecimalComma",
                  {"--scale", "0,5", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '0,5'"},
        UsageCase{"ScaleZero",
                  {"--scale", "0", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '0'"},
        UsageCase{"ScaleNegative",
                  {"--scale=-2", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '-2'"},
        UsageCase{"ScaleInfinite",
                  {"--scale", "inf", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not 'inf'"},
        UsageCase{"ScalePastTheLargestDouble",
                  {"--scale", "1e400", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '1e400'"},
        UsageCase{"ScaleNotANumber",
                  {"--scale", "NaN", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not 'NaN'"},
        UsageCase{"ScaleHexadecimal",
                  {"--scale", "0x10", "a.gltf", "b.obj"},
                  "--scale needs a positive, finite number, not '0x10'"},
        UsageCase{"ScaleMissing", {"a.gltf", "b.obj", "--scale"}, "--scale needs a value"},
        UsageCase{"TriangulateWithAValue",
                  {"--triangulate=no", "a.gltf", "b.obj"},
                  "--triangulate takes no value, not '--triangulate=no'"},
        UsageCase{"MaxMemoryNegative",
                  {"--max-memory", "-5", "a.gltf", "b.obj"},
                  "--max-memory needs a positive whole number of bytes, not '-5'"},
        UsageCase{"MaxTextureBytesNotANumber",
                  {"--max-texture-bytes", "1G", "a.gltf", "b.obj"},
                  "--max-texture-bytes needs a positive whole number of bytes, not '1G'"},
        UsageCase{"MaxTextureBytesZero",
                  {"--max-texture-bytes=0", "a.gltf", "b.obj"},
                  "--max-texture-bytes needs a positive whole number of bytes, not '0'"},
        UsageCase{"MaxTextureBytesPastSixtyFourBits",
                  {"--max-texture-bytes", "18446744073709551616", "a.gltf", "b.obj"},
                  "--max-texture-bytes needs a positive whole number of bytes, not "
                  "'18446744073709551616'"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The process's locale, C and C++, for as long as this lives.
class GlobalLocale {
public:
    explicit GlobalLocale(const char* name) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            previous_ = std::locale::global(std::locale(name));
            active_ = true;
        }
    }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;
    ~GlobalLocale() {
        if (active_) {
            std::locale::global(previous_);
        }
        std::setlocale(LC_ALL, "C");
    }
    bool active() const { return active_; }

private:
    std::locale previous_;
    bool active_ = false;
};

TEST(CommandLine, NumbersTakeAPointUnderADecimalCommaLocale) {
    const GlobalLocale german("de_DE.UTF-8");
    if (!german.active()) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup-debian.sh)";
    }
    EXPECT_EQ(CommandLine::Parse({"--scale", "0.5", "a.gltf", "b.obj"}).scale, 0.5);
    EXPECT_EQ(CommandLine::Parse({"--timeout", "0.5", "a.gltf", "b.obj"}).timeoutSeconds, 0.5);
    EXPECT_THROW(CommandLine::Parse({"--scale", "0,5", "a.gltf", "b.obj"}),
                 orvex_export::UsageError);
    EXPECT_THROW(CommandLine::Parse({"--timeout", "0,5", "a.gltf", "b.obj"}),
                 orvex_export::UsageError);
}

// With --out-dir every path is an input, in the order given, and the
// workers get every option but the batch's own, with its value.
TEST(CommandLine, OutDirTakesEveryPathAsAnInputAndPassesTheOtherOptionsOn) {
    const CommandLine parsed = CommandLine::Parse({"a.gltf",
                                                   "--out-dir",
                                                   "out",
                                                   "--jobs=3",
                                                   "--scale",
                                                   "0.5",
                                                   "models/",
                                                   "-q",
                                                   "--skip-existing",
                                                   "--report",
                                                   "all.jsonl",
                                                   "--texture-root",
                                                   "tex",
                                                   "--triangulate",
                                                   "--threads",
                                                   "2",
                                                   "--up-axis=Z",
                                                   "--manifest-out",
                                                   "m.tsv",
                                                   "--",
                                                   "-dash.ply",
                                                   "c.obj"});
    EXPECT_EQ(Utf8FromPath(parsed.outDir), "out");
    EXPECT_EQ(Texts(parsed.inputs),
              (std::vector<std::string>{"a.gltf", "models/", "-dash.ply", "c.obj"}));
    EXPECT_THAT(parsed.input, IsEmpty());
    EXPECT_THAT(parsed.output, IsEmpty());
    EXPECT_EQ(parsed.jobs, 3u);
    EXPECT_TRUE(parsed.skipExisting);
    EXPECT_TRUE(parsed.quiet);
    EXPECT_EQ(Utf8FromPath(parsed.report), "all.jsonl");
    EXPECT_FALSE(parsed.reportToStandardOutput);
    EXPECT_EQ(Utf8FromPath(parsed.manifestOut), "m.tsv");
    EXPECT_EQ(parsed.workerOptions,
              (std::vector<std::string>{"--scale", "0.5", "--texture-root", "tex", "--triangulate",
                                        "--threads", "2", "--up-axis=Z"}));
    // One input is enough, and a folder needs no .obj.
    EXPECT_EQ(Texts(CommandLine::Parse({"--out-dir", "out", "models"}).inputs),
              std::vector<std::string>{"models"});
    EXPECT_FALSE(CommandLine::Parse({"--out-dir", "out", "models"}).jobs.has_value());
}

TEST(CommandLine, HelpListsEveryOptionAndTheExitStatuses) {
    const ExportRun help = RunExport({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.err, IsEmpty());
    EXPECT_THAT(help.out, StartsWith("Usage: orvex-obj-export [OPTIONS] INPUT OUTPUT.obj\n"));
    for (const char* option :
         {"--per-part", "-q,--quiet", "--timeout SECONDS", "--max-memory BYTES",
          "--texture-root DIR", "--max-texture-bytes N", "--up-axis AXIS", "--forward-axis AXIS",
          "--scale F", "--triangulate", "--threads N", "--out-dir OUT", "--jobs N",
          "--skip-existing", "--manifest-out FILE", "-h,--help", "--version"}) {
        EXPECT_THAT(help.out, HasSubstr(std::string("\n  ") + option + " ")) << option;
    }
    EXPECT_THAT(help.out, HasSubstr("Exit status:\n  0     the export succeeded\n"));
    EXPECT_THAT(help.out, HasSubstr("\n  2     usage error\n"));
    EXPECT_EQ(help.out, CommandLine::UsageText());
}

TEST(CommandLine, Version) {
    const ExportRun version = RunExport({"--version"});
    EXPECT_EQ(version.status, 0);
    // Checked without a regular expression: GoogleTest's on Windows have no
    // brackets, POSIX ones no \\d.
    const auto isVersion = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '.') == 2 && text.front() != '.' &&
               text.back() != '.' && text.find("..") == std::string::npos &&
               text.find_first_not_of("0123456789.") == std::string::npos;
    };
    const std::vector<std::string> lines = Lines(version.out);
    ASSERT_EQ(lines.size(), 3u) << version.out;
    ASSERT_EQ(version.out.back(), '\n');
    const char* names[] = {"orvex-obj-export ", "orvex_obj_consumer ", "assimp "};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_THAT(lines[i], StartsWith(names[i]));
        EXPECT_TRUE(isVersion(lines[i].substr(std::strlen(names[i])))) << lines[i];
    }
}

} // namespace
} // namespace orvex_test
