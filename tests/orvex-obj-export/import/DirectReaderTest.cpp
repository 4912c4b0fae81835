// The program's own PLY and STL readers against assimp's: every model must
// come out of both routes as the same files, byte for byte, with the same
// warnings, status and report; and each model is read by the route the
// table names, with the reason where the direct reader leaves it to assimp.
#include "ExportRun.h"
#include "GoldenFile.h"
#include "TempDir.h"

#include "base/ModelError.h"
#include "import/ChunkedFile.h"
#include "import/DirectReader.h"
#include "import/ModelReader.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using orvex_export::DirectReader;
using namespace std::string_literals;

// What a run through one route gave; the report without its times and
// memory, which no two runs share.
struct RouteResult {
    int status = -1;
    std::string err;
    nlohmann::json report;
};

// ORVEX_OBJ_EXPORT_READER set to value, or unset for null.
void SetReaderEnvironment(const char* value) {
#if defined(_WIN32)
    _putenv_s("ORVEX_OBJ_EXPORT_READER", value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv("ORVEX_OBJ_EXPORT_READER", value, 1);
    } else {
        unsetenv("ORVEX_OBJ_EXPORT_READER");
    }
#endif
}

RouteResult ExportThrough(bool direct, const fs::path& model, const fs::path& folder,
                          const std::vector<std::string>& options) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> arguments{model.string(), (folder / "model.obj").string(), "-q",
                                       "--report", (folder / "report.json").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The export runs in a worker process: the switch reaches it through the
    // environment, and this process's own reader through SetEnabled.
    SetReaderEnvironment(direct ? nullptr : "assimp");
    DirectReader::SetEnabled(direct);
    const ExportRun run = RunExport(arguments);
    DirectReader::SetEnabled(true);
    SetReaderEnvironment(nullptr);
    RouteResult result{run.status, run.err, nlohmann::json()};
    std::ifstream report(folder / "report.json");
    if (report) {
        result.report = nlohmann::json::parse(report);
        result.report.erase("seconds");
        result.report.erase("peakMemoryBytes");
    }
    return result;
}

// Both routes into the same paths, one after the other, the direct route's
// files kept aside for the comparison.
void ExpectSameThroughBothRoutes(const fs::path& model, const std::vector<std::string>& options,
                                 const TempDir& temp) {
    const fs::path folder = temp.Path() / "out";
    const fs::path kept = temp.Path() / "direct";
    const RouteResult direct = ExportThrough(true, model, folder, options);
    fs::remove_all(kept);
    fs::rename(folder, kept);
    const RouteResult assimp = ExportThrough(false, model, folder, options);
    EXPECT_EQ(direct.status, assimp.status);
    EXPECT_EQ(direct.err, assimp.err);
    EXPECT_EQ(direct.report, assimp.report);
    for (const char* name : {"model.obj", "model.mtl", "part1.obj", "part1.mtl"}) {
        EXPECT_EQ(fs::exists(kept / name), fs::exists(folder / name)) << name;
        if (fs::exists(folder / name)) {
            ExpectMatchesGolden(kept / name, folder / name);
        }
    }
}

bool ReadDirectly(const fs::path& model, bool triangulate) {
    Assimp::DefaultIOSystem files;
    return DirectReader::Read(model.string(), files, triangulate, nullptr) != nullptr;
}

// The option sets every model goes through: as it is; triangulated; one
// file per part, scaled and turned; scaled until the positions written
// collapse (a warning); scaled past what a double's decimals hold (a
// refusal).
const std::vector<std::vector<std::string>> optionSets = {
    {},
    {"--triangulate"},
    {"--per-part", "--scale", "0.5", "--up-axis", "Z", "--forward-axis", "-X"},
    {"--scale", "1e-7"},
    {"--scale", "1e20"},
};

struct TestModelCase {
    const char* path;
    // Empty when the direct reader reads it; otherwise why assimp does.
    const char* leftToAssimp;
};

void PrintTo(const TestModelCase& model, std::ostream* os) {
    *os << model.path;
}

class DirectReaderOnTestModels : public ::testing::TestWithParam<TestModelCase> {};

TEST_P(DirectReaderOnTestModels, GivesTheFilesAssimpGives) {
    const TestModelCase& model = GetParam();
    const fs::path path = TestModel(model.path);
    EXPECT_EQ(ReadDirectly(path, false), std::string(model.leftToAssimp).empty())
        << model.leftToAssimp;
    TempDir temp;
    for (const std::vector<std::string>& options : optionSets) {
        SCOPED_TRACE(::testing::PrintToString(options));
        ExpectSameThroughBothRoutes(path, options, temp);
    }
}

const TestModelCase testModels[] = {
    TestModelCase{"PLY/cube.ply", ""},
    TestModelCase{"PLY/cube_binary.ply", ""},
    TestModelCase{"PLY/cube_uv.ply", ""},
    TestModelCase{"PLY/float-color.ply", ""},
    TestModelCase{"PLY/Wuson.ply", "a header line that is no comment (\"Created by\")"},
    TestModelCase{"PLY/issue623.ply", "no face element, and a list on the vertices"},
    TestModelCase{"PLY/points.ply", "no face element: a point cloud"},
    TestModelCase{"PLY/pond.0.ply", "no face element: a point cloud"},
    TestModelCase{"STL/3DSMaxExport.STL", ""},
    TestModelCase{"STL/Spider_binary.stl", ""},
    TestModelCase{"STL/Wuson.stl", ""},
    TestModelCase{"STL/Spider_ascii.stl", "ASCII STL"},
    TestModelCase{"STL/sphereWithHole.stl", "ASCII STL"},
    TestModelCase{"STL/triangle.stl", "ASCII STL"},
    TestModelCase{"STL/triangle_with_empty_solid.stl", "ASCII STL"},
    TestModelCase{"STL/triangle_with_two_solids.stl", "ASCII STL"},
    TestModelCase{"STL/formatDetection", "no extension: assimp tells the format by content"},
    TestModelCase{"invalid/empty.ply", "an empty file"}};

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, DirectReaderOnTestModels,
                         ::testing::ValuesIn(testModels));

// The table holds every PLY and STL file the package has.
TEST(DirectReader, TableHoldsEveryPlyAndStlOfTheTestModels) {
    const fs::path root = fs::path(TestModel("PLY/cube.ply")).parent_path().parent_path();
    std::set<std::string> inTable;
    for (const TestModelCase& model : testModels) {
        inTable.insert(model.path);
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && (extension == ".ply" || extension == ".stl")) {
            EXPECT_EQ(inTable.count(fs::relative(entry.path(), root).generic_string()), 1u)
                << entry.path();
        }
    }
}

// Little helpers to write binary models byte by byte.
void PutBytes(std::string& out, const void* value, std::size_t size, bool bigEndian) {
    const auto* bytes = static_cast<const char*>(value);
    for (std::size_t i = 0; i < size; ++i) {
        out += bytes[bigEndian ? size - 1 - i : i];
    }
}

template <class T> void Put(std::string& out, T value, bool bigEndian = false) {
    PutBytes(out, &value, sizeof value, bigEndian);
}

// A sheet of columns × rows quads, two triangles each, with normals and
// texture coordinates, as scanners and MakePly write it.
std::string BinaryGrid(bool bigEndian, unsigned columns, unsigned rows) {
    const unsigned vertices = (columns + 1) * (rows + 1);
    std::string ply = std::string("ply\nformat ") +
                      (bigEndian ? "binary_big_endian" : "binary_little_endian") +
                      " 1.0\ncomment made by a test\nelement vertex " + std::to_string(vertices) +
                      "\nproperty float x\nproperty float y\nproperty float z\n"
                      "property float nx\nproperty float ny\nproperty float nz\n"
                      "property float s\nproperty float t\nelement face " +
                      std::to_string(2 * columns * rows) +
                      "\nproperty list uchar int vertex_indices\nend_header\n";
    for (unsigned v = 0; v < vertices; ++v) {
        const float x = static_cast<float>(v % (columns + 1)) * 0.125f + 0.25f;
        const float y = static_cast<float>(v / (columns + 1)) * 0.3f;
        for (float value : {x, y, std::sin(x) * -0.0f, 0.0f, -0.6f, 0.8f, x / 3.0f, y / 7.0f}) {
            Put(ply, value, bigEndian);
        }
    }
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < columns; ++c) {
            const std::int32_t a = static_cast<std::int32_t>(r * (columns + 1) + c);
            const std::int32_t b = a + static_cast<std::int32_t>(columns + 1);
            Put<std::uint8_t>(ply, 3);
            for (std::int32_t corner : {a, a + 1, b}) {
                Put(ply, corner, bigEndian);
            }
            Put<std::uint8_t>(ply, 3);
            for (std::int32_t corner : {a + 1, b + 1, b}) {
                Put(ply, corner, bigEndian);
            }
        }
    }
    return ply;
}

// Facets of a binary STL file: a normal, three corners and an attribute.
std::string BinaryStl(const std::string& header, const std::vector<std::array<float, 12>>& facets,
                      std::uint16_t attribute = 0) {
    std::string stl = header;
    stl.resize(80, ' ');
    Put(stl, static_cast<std::uint32_t>(facets.size()));
    for (const std::array<float, 12>& facet : facets) {
        for (float value : facet) {
            Put(stl, value);
        }
        Put(stl, attribute);
    }
    return stl;
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

const std::vector<std::array<float, 12>> stlFacets = {
    {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0},
    // The first again: its vertices merge with the first facet's.
    {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    {nan, 0, 0, 0, 0, -0.0f, 2.5e-8f, 3, 4, inf, 1, 1},
};

struct GeneratedCase {
    const char* name;
    std::string bytes;
    // The file's extension, with its dot.
    const char* extension;
    // Whether the direct reader reads it as it is, and triangulated.
    bool direct;
    bool directTriangulated;
};

void PrintTo(const GeneratedCase& model, std::ostream* os) {
    *os << model.name;
}

class DirectReaderOnGeneratedModels : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(DirectReaderOnGeneratedModels, GivesTheFilesAssimpGives) {
    const GeneratedCase& model = GetParam();
    TempDir temp;
    const fs::path path = temp.Path() / (std::string("model") + model.extension);
    std::ofstream(path, std::ios::binary) << model.bytes;
    EXPECT_EQ(ReadDirectly(path, false), model.direct);
    EXPECT_EQ(ReadDirectly(path, true), model.directTriangulated);
    for (const std::vector<std::string>& options : optionSets) {
        SCOPED_TRACE(::testing::PrintToString(options));
        ExpectSameThroughBothRoutes(path, options, temp);
    }
}

const std::string asciiHeader = "ply\nformat ascii 1.0\nelement vertex 7\n"
                                "property float x\nproperty float y\nproperty float z\n"
                                "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                                "property float quality\nproperty double nx\n"
                                "property short ny\nproperty float nz\n"
                                "element face 4\nproperty uchar flags\n"
                                "property list uchar uint vertex_indices\nend_header\n";
// A quad, a pentagon and two triangles; vertex 6 unused, vertex 5 the same
// as vertex 0.
const std::string asciiBody = "0 0 0 255 0 0 0.5 0 0 1\n"
                              "1 0 0 0 255 0 0.5 0 0 1\n"
                              "1 1.5e0 0 0 0 255 0.5 0 0 1\n"
                              "0 1 -0 10 20 30 0.5 0 0 1\n"
                              ".5 2 0.000001 1 2 3 0.5 0 0 1\n"
                              "0 0 0 255 0 0 0.9 0 0 1\n"
                              "9 9 9 9 9 9 9 9 9 9\n"
                              "0 4 0 1 2 3\n"
                              "1 5 3 2 4 1 0\n"
                              "0 3 0 1 5\n"
                              "2 3 5 1 2 trailing values are ignored\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        throw std::logic_error("no '" + from + "' in the fixture");
    }
    return text.replace(at, from.size(), to);
}

std::string WithCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// Triangles, then a quad, then a triangle again: the triangles' quick path
// hands over to the general one at the quad.
std::string BinaryTrianglesThenAQuad() {
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex 5\n"
                      "property float x\nproperty float y\nproperty float z\nelement face 4\n"
                      "property list uchar uint vertex_indices\nend_header\n";
    for (float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                        0.5f, 2.0f, 0.25f}) {
        Put(ply, value);
    }
    for (const std::vector<std::uint32_t>& face :
         {std::vector<std::uint32_t>{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}, {3, 2, 4}}) {
        Put(ply, static_cast<std::uint8_t>(face.size()));
        for (std::uint32_t corner : face) {
            Put(ply, corner);
        }
    }
    return ply;
}

std::vector<GeneratedCase> GeneratedModels() {
    const std::string grid = BinaryGrid(false, 5, 3);
    std::string truncated = grid.substr(0, grid.size() - 7);
    std::string outOfRange = grid;
    // The last face's last corner names a vertex past the 24.
    outOfRange.replace(outOfRange.size() - 4, 4, std::string("\x40\0\0\0", 4));
    const std::string linefeedFirst =
        "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty uchar x\n"
        "property uchar y\nproperty uchar z\nelement face 1\n"
        "property list uchar uchar vertex_indices\nend_header\n\n\1\2\3\4\5\6\7\10\3\0\1\2"s;
    return {
        {"BinaryLittleEndianGrid", grid, ".ply", true, true},
        {"BinaryBigEndianGrid", BinaryGrid(true, 4, 4), ".ply", true, true},
        {"BinaryTrianglesThenAQuad", BinaryTrianglesThenAQuad(), ".ply", true, false},
        {"UpperCaseExtension", BinaryGrid(false, 1, 1), ".PLY", true, true},
        {"AsciiPolygonsColoursAndOtherProperties", asciiHeader + asciiBody, ".ply", true, false},
        {"AsciiCrlfAndTabs",
         WithCrlf(Replaced(asciiHeader, "end_header", "end_header \t") +
                  Replaced(asciiBody, "0 4 0 1 2 3", "0\t4  0 1 2 3 ")),
         ".ply", true, false},
        {"AsciiNonFiniteValues",
         asciiHeader + Replaced(Replaced(asciiBody, "0.5 0 0 1\n1 0 0", "0.5 nan 0 1\n1 inf 0"),
                                "1 1.5e0 0", "1 -inf 0"),
         ".ply", true, false},
        {"AsciiTextureFileComment",
         Replaced(asciiHeader, "format ascii 1.0\n",
                  "format ascii 1.0\ncomment TextureFile a.png\n") +
             asciiBody,
         ".ply", false, false},
        {"AsciiMissingValue", asciiHeader + Replaced(asciiBody, "0 3 0 1 5", "0 3 0 1"), ".ply",
         false, false},
        {"AsciiEmptyLine", asciiHeader + Replaced(asciiBody, "0 4 0 1", "\n0 4 0 1"), ".ply", false,
         false},
        {"AsciiLineOfTwoBlocks", asciiHeader + Replaced(asciiBody, "ignored", "ignored\f2 3 5 1 2"),
         ".ply", false, false},
        {"AsciiNoLineEndAtTheEnd", asciiHeader + asciiBody.substr(0, asciiBody.size() - 1), ".ply",
         false, false},
        {"AsciiPointsAndLines", asciiHeader + Replaced(asciiBody, "0 3 0 1 5", "0 2 0 1"), ".ply",
         false, false},
        {"PerCornerTextureCoordinates",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nelement face 1\nproperty list uchar int vertex_indices\n"
         "property list uchar float texcoord\nend_header\n0 0 0\n1 0 0\n0 1 0\n"
         "3 0 1 2 6 0 0 1 0 0 1\n",
         ".ply", false, false},
        {"EdgeElement",
         Replaced(asciiHeader, "end_header",
                  "element edge 1\nproperty int vertex1\nproperty int vertex2\nend_header") +
             asciiBody + "0 1\n",
         ".ply", false, false},
        {"TruncatedBinary", truncated, ".ply", false, false},
        {"CornerOutOfRange", outOfRange, ".ply", false, false},
        {"BinaryCrlfHeaderThenALineFeed",
         WithCrlf(linefeedFirst.substr(0, linefeedFirst.find("end_header\n") + 11)) +
             linefeedFirst.substr(linefeedFirst.find("end_header\n") + 11),
         ".ply", true, true},
        {"BinaryStl", BinaryStl("solid but binary", stlFacets), ".stl", true, true},
        {"BinaryStlFacetColours", BinaryStl("", stlFacets, 0x801f), ".stl", false, false},
        {"BinaryStlMaterialiseColour", BinaryStl("COLOR=\x80\x40\x20\xff", stlFacets), ".stl",
         false, false},
    };
}

INSTANTIATE_TEST_SUITE_P(Generated, DirectReaderOnGeneratedModels,
                         ::testing::ValuesIn(GeneratedModels()),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                             return std::string(info.param.name);
                         });

// The one difference between the routes: where a line feed starts binary
// data after a header that ends in '\n' (a first x whose low byte is 10, as
// in 1 file of 256), assimp's reader drops it and misreads the rest (and its
// triangulation of what it misread can abort the process); the direct
// reader reads the file as it is.
TEST(DirectReader, BinaryDataStartingWithALineFeedIsReadAsItIs) {
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex 4\n"
                      "property float x\nproperty float y\nproperty float z\nelement face 2\n"
                      "property list uchar int vertex_indices\nend_header\n";
    const float positions[] = {0.01f, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    for (float value : positions) {
        Put(ply, value);
    }
    for (const std::array<std::int32_t, 3>& triangle :
         {std::array<std::int32_t, 3>{0, 1, 2}, std::array<std::int32_t, 3>{0, 2, 3}}) {
        Put<std::uint8_t>(ply, 3);
        for (std::int32_t corner : triangle) {
            Put(ply, corner);
        }
    }
    ASSERT_EQ(ply[ply.find("end_header\n") + 11], '\n');
    TempDir temp;
    const fs::path path = temp.Path() / "model.ply";
    std::ofstream(path, std::ios::binary) << ply;
    ASSERT_TRUE(ReadDirectly(path, false));

    const RouteResult direct = ExportThrough(true, path, temp.Path() / "direct", {});
    ASSERT_EQ(direct.status, 0) << direct.err;
    const ObjContent obj = ReadObj(temp.Path() / "direct" / "model.obj");
    ASSERT_EQ(obj.attrib.vertices.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(static_cast<float>(obj.attrib.vertices[i]), positions[i]) << i;
    }
    ASSERT_EQ(obj.shapes.size(), 1u);
    EXPECT_EQ(obj.shapes[0].mesh.num_face_vertices, (std::vector<unsigned char>{3, 3}));

    const RouteResult assimp = ExportThrough(false, path, temp.Path() / "assimp", {});
    EXPECT_NE(assimp.status, 0) << "assimp's reader read the file right: the difference is gone";
}

// The reader gives way where the import is asked to end: what the progress
// callback throws leaves the read, and the file is closed.
TEST(DirectReader, EndsWhereItsProgressThrows) {
    TempDir temp;
    const fs::path path = temp.Path() / "grid.ply";
    std::ofstream(path, std::ios::binary) << BinaryGrid(false, 300, 300);
    ASSERT_GT(fs::file_size(path), 2 * orvex_export::ChunkedFile::capacity);
    Assimp::DefaultIOSystem files;
    std::vector<float> fractions;
    EXPECT_TRUE(DirectReader::Read(path.string(), files, false,
                                   [&](float read) { fractions.push_back(read); }));
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0f);
    int calls = 0;
    EXPECT_THROW(DirectReader::Read(path.string(), files, false,
                                    [&](float) {
                                        if (++calls == 2) {
                                            throw std::runtime_error("the import was ended");
                                        }
                                    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
}

// Serves one file from memory, each read taking a while, as a slow disk
// would.
class SlowFileSystem : public Assimp::IOSystem {
public:
    explicit SlowFileSystem(std::string bytes) : bytes_(std::move(bytes)) {}

    // The reads of all streams so far.
    int Reads() const { return reads_.load(); }

    class SlowStream : public Assimp::IOStream {
    public:
        SlowStream(const std::string& bytes, std::atomic<int>& reads)
            : bytes_(bytes), reads_(reads) {}
        size_t Read(void* buffer, size_t size, size_t count) override {
            ++reads_;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::size_t taken = std::min(size * count, bytes_.size() - position_) / size;
            std::memcpy(buffer, bytes_.data() + position_, taken * size);
            position_ += taken * size;
            return taken;
        }
        size_t Write(const void*, size_t, size_t) override { return 0; }
        aiReturn Seek(size_t offset, aiOrigin origin) override {
            position_ = origin == aiOrigin_SET ? offset : position_ + offset;
            return aiReturn_SUCCESS;
        }
        size_t Tell() const override { return position_; }
        size_t FileSize() const override { return bytes_.size(); }
        void Flush() override {}

    private:
        const std::string& bytes_;
        std::atomic<int>& reads_;
        std::size_t position_ = 0;
    };

    bool Exists(const char*) const override { return true; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override {
        return new SlowStream(bytes_, reads_);
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    std::string bytes_;
    std::atomic<int> reads_{0};
};

// The import's limits end the direct reader's read too: the waiting thread
// asks it to stop, and it stops at its next piece of the file, well before
// the end and without being left running.
TEST(DirectReader, ReadEndsPastTheTimeout) {
    const std::string grid = BinaryGrid(false, 320, 320);
    // The whole file takes six pieces of a mebibyte.
    ASSERT_GT(grid.size(), 5 * orvex_export::ChunkedFile::capacity);
    const auto files = std::make_shared<SlowFileSystem>(grid);
    orvex_export::ModelReader reader(files);
    orvex_export::ImportLimits limits;
    limits.seconds = 0.01;
    try {
        reader.Read("slow.ply", false, limits);
        ADD_FAILURE() << "the read went on past its timeout";
    } catch (const orvex_export::ModelError& error) {
        EXPECT_THAT(error.what(),
                    ::testing::HasSubstr("'slow.ply': the import ran past --timeout 0.01 s"));
    }
    EXPECT_LT(files->Reads(), 6);
    EXPECT_FALSE(orvex_export::ModelReader::ImportStillRunning());
    EXPECT_EQ(reader.DirectlyRead(), nullptr);
}

} // namespace
} // namespace orvex_test
