// What the conversion options do to an export: the axes, the scale and
// triangulation, end to end, and outputs named in upper case.
#include "ExportRun.h"
#include "GoldenFile.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <locale>
#include <set>
#include <sstream>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Bytes(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// A glTF panel: one quad of two triangles facing +Z, 1 wide and 2 high, in
// a node moved 3 along +Z, so that the axes turn a node transform too.
fs::path WritePanel(const fs::path& folder) {
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    WriteFile(folder / "panel.bin", Bytes(positions, sizeof positions) +
                                        Bytes(normals, sizeof normals) +
                                        Bytes(indices, sizeof indices));
    const fs::path model = folder / "panel.gltf";
    WriteFile(model, R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Panel", "mesh": 0, "translation": [0, 0, 3]}],
  "meshes": [{"name": "Panel",
              "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
  "buffers": [{"uri": "panel.bin", "byteLength": 108}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 96},
                  {"buffer": 0, "byteOffset": 96, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "byteOffset": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 2, 0]},
    {"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}]
})");
    return model;
}

void ExpectExported(const ExportRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
}

using Vector = std::array<double, 3>;

Vector Corner(const ObjContent& obj, const tinyobj::index_t& index) {
    const std::size_t at = 3 * static_cast<std::size_t>(index.vertex_index);
    return {obj.attrib.vertices[at], obj.attrib.vertices[at + 1], obj.attrib.vertices[at + 2]};
}

// Faces whose corners, as tinyobjloader reads them, wind against their
// normals.
std::size_t FacesAgainstNormals(const ObjContent& obj) {
    std::size_t against = 0;
    for (const tinyobj::shape_t& shape : obj.shapes) {
        std::size_t first = 0;
        for (unsigned corners : shape.mesh.num_face_vertices) {
            const tinyobj::index_t* face = &shape.mesh.indices[first];
            const Vector a = Corner(obj, face[0]);
            const Vector b = Corner(obj, face[1]);
            const Vector c = Corner(obj, face[2]);
            const Vector u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const Vector v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const Vector cross{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                               u[0] * v[1] - u[1] * v[0]};
            const std::size_t n = 3 * static_cast<std::size_t>(face[0].normal_index);
            const double dot = cross[0] * obj.attrib.normals[n] +
                               cross[1] * obj.attrib.normals[n + 1] +
                               cross[2] * obj.attrib.normals[n + 2];
            against += dot <= 0 ? 1 : 0;
            first += corners;
        }
    }
    return against;
}

// Z up: +Y goes to +Z and, as Blender's exporters take it, forward -Z to
// +X. The node's move along +Z ends up along -X.
TEST(ExportOptions, UpAxisZ) {
    TempDir temp;
    const fs::path output = temp.Path() / "panel.obj";
    ExpectExported(
        RunExport({WritePanel(temp.Path()).string(), output.string(), "--up-axis", "Z", "-q"}));
    ExpectMatchesGolden(output, GoldenPath("orvex-obj-export", ".obj"));
    const ObjContent obj = ReadObj(output);
    EXPECT_EQ(FacesAgainstNormals(obj), 0u);
}

// Every orientation keeps the faces wound with their normals.
TEST(ExportOptions, EveryOrientationKeepsTheWinding) {
    TempDir temp;
    const std::string model = WritePanel(temp.Path()).string();
    const std::string output = temp.File("panel.obj");
    for (const char* up : {"X", "Y", "Z", "-X", "-Y", "-Z"}) {
        for (const char* forward : {"X", "Y", "Z", "-X", "-Y", "-Z"}) {
            if (up[std::strlen(up) - 1] == forward[std::strlen(forward) - 1]) {
                continue;
            }
            ExpectExported(
                RunExport({model, output, "--up-axis", up, "--forward-axis", forward, "--quiet"}));
            const ObjContent obj = ReadObj(output);
            EXPECT_EQ(obj.shapes.size(), 1u);
            EXPECT_EQ(FacesAgainstNormals(obj), 0u) << up << " up, " << forward << " forward";
        }
    }
}

TEST(ExportOptions, Scale) {
    TempDir temp;
    const fs::path output = temp.Path() / "panel.obj";
    ExpectExported(
        RunExport({WritePanel(temp.Path()).string(), output.string(), "--scale", "0.25", "-q"}));
    ExpectMatchesGolden(output, GoldenPath("orvex-obj-export", ".obj"));
}

// The plug-in asks for no triangulation: a quad stays a quad unless the
// user asks.
TEST(ExportOptions, TriangulateSplitsAQuad) {
    TempDir temp;
    const fs::path model = temp.Path() / "quad.obj";
    WriteFile(model, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    const fs::path kept = temp.Path() / "kept.obj";
    const fs::path split = temp.Path() / "split.obj";
    ExpectExported(RunExport({model.string(), kept.string(), "-q"}));
    ExpectExported(RunExport({model.string(), split.string(), "-q", "--triangulate"}));

    const ObjContent quad = ReadObj(kept);
    ASSERT_EQ(quad.shapes.size(), 1u);
    EXPECT_EQ(quad.shapes[0].mesh.num_face_vertices, (std::vector<unsigned char>{4}));
    const ObjContent triangles = ReadObj(split);
    ASSERT_EQ(triangles.shapes.size(), 1u);
    EXPECT_EQ(triangles.shapes[0].mesh.num_face_vertices, (std::vector<unsigned char>{3, 3}));
    EXPECT_EQ(triangles.attrib.vertices, quad.attrib.vertices);
}

// A textured grid of side x side quads with normals, as an OBJ model: 1 +
// side lines of each kind of vertex per row, enough for the writer to share
// every kind of line out among its threads (it keeps meshes of fewer than
// two blocks of 4096 lines on the calling thread).
fs::path WriteTexturedGrid(const fs::path& folder, int side) {
    fs::copy_file(TestModel("glTF2/BoxTextured-glTF/CesiumLogoFlat.png"), folder / "wood.png");
    WriteFile(folder / "grid.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd wood.png\n");
    std::ostringstream obj;
    obj.imbue(std::locale::classic());
    obj << "mtllib grid.mtl\no Grid\nusemtl Wood\n";
    for (int row = 0; row <= side; ++row) {
        for (int column = 0; column <= side; ++column) {
            const double u = static_cast<double>(column) / side;
            const double v = static_cast<double>(row) / side;
            obj << "v " << u * 3.7 << " " << v * 1.3 << " " << u * v / 7 << "\n"
                << "vt " << u << " " << v << "\n"
                << "vn " << -v / 7 << " " << -u / 7 << " 1\n";
        }
    }
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const int corner = row * (side + 1) + column + 1;
            const int corners[4] = {corner, corner + 1, corner + side + 2, corner + side + 1};
            obj << "f";
            for (int c : corners) {
                obj << " " << c << "/" << c << "/" << c;
            }
            obj << "\n";
        }
    }
    const fs::path model = folder / "grid.obj";
    WriteFile(model, obj.str());
    return model;
}

// However many threads format the lines, the files come out the same. Each
// run writes to a folder of its own, under the same name, as the files name
// each other.
TEST(ExportOptions, WriterThreadsLeaveTheFilesAsTheyAre) {
    TempDir temp;
    const fs::path model = WriteTexturedGrid(temp.Path(), 100);
    const auto exportWith = [&](const std::string& threads) {
        const fs::path folder = temp.Path() / ("threads" + threads);
        fs::create_directory(folder);
        ExpectExported(
            RunExport({model.string(), (folder / "out.obj").string(), "-q", "--threads", threads}));
        return folder;
    };
    const fs::path one = exportWith("1");
    const std::string written = ReadFile(one / "out.obj");
    ASSERT_THAT(written, HasSubstr("\nvt "));
    ASSERT_THAT(written, HasSubstr("\nvn "));
    for (const char* threads : {"3", "4"}) {
        SCOPED_TRACE(std::string("--threads ") + threads);
        const fs::path several = exportWith(threads);
        ExpectMatchesGolden(several / "out.obj", one / "out.obj");
        ExpectMatchesGolden(several / "out.mtl", one / "out.mtl");
        EXPECT_TRUE(fs::is_regular_file(several / "out" / "wood.png"));
    }
}

// An OBJ model of two objects with a textured material, to MODEL.OBJ.
fs::path WriteTexturedPair(const fs::path& folder) {
    fs::copy_file(TestModel("glTF2/BoxTextured-glTF/CesiumLogoFlat.png"), folder / "wood.png");
    WriteFile(folder / "pair.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd wood.png\n");
    const fs::path model = folder / "pair.obj";
    WriteFile(model, "mtllib pair.mtl\n"
                     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                     "o Left\nusemtl Wood\nf 1/1 2/2 3/3\n"
                     "o Right\nusemtl Wood\nf 1/1 3/3 4/4\n");
    return model;
}

struct UpperCaseCase {
    const char* name;
    bool perPart;
    // The OBJ files written, and the MTL file each names.
    std::vector<std::pair<std::string, std::string>> files;
};

void PrintTo(const UpperCaseCase& upperCase, std::ostream* os) {
    *os << upperCase.name;
}

class UpperCaseOutput : public ::testing::TestWithParam<UpperCaseCase> {};

// MODEL.OBJ: the MTL file is MODEL.mtl (part files MODEL_<part>.OBJ with
// MODEL_<part>.mtl), each reached from its mtllib line, and the texture
// folder is MODEL beside them.
TEST_P(UpperCaseOutput, FilesBesideItAsForLowerCase) {
    TempDir temp;
    const fs::path model = WriteTexturedPair(temp.Path());
    fs::create_directory(temp.Path() / "out");
    const fs::path output = temp.Path() / "out" / "MODEL.OBJ";
    std::vector<std::string> arguments{model.string(), output.string()};
    if (GetParam().perPart) {
        arguments.push_back("--per-part");
    }
    const ExportRun run = RunExport(arguments);
    ExpectExported(run);
    EXPECT_THAT(run.out, HasSubstr("to '" + output.string() + "': "));

    std::set<std::string> expected{"MODEL"};
    for (const auto& [obj, mtl] : GetParam().files) {
        expected.insert(obj);
        expected.insert(mtl);
        EXPECT_THAT(ReadFile(temp.Path() / "out" / obj), HasSubstr("\nmtllib " + mtl + "\n"));
        const ObjContent content = ReadObj(temp.Path() / "out" / obj);
        ASSERT_EQ(content.materials.size(), 1u) << obj << ": " << content.warnings;
        EXPECT_EQ(content.materials[0].diffuse_texname, "MODEL/wood.png") << obj;
    }
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path() / "out")) {
        written.insert(entry.path().filename().string());
    }
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "out" / "MODEL" / "wood.png"));
}

INSTANTIATE_TEST_SUITE_P(
    ExportOptions, UpperCaseOutput,
    ::testing::Values(UpperCaseCase{"SingleFile", false, {{"MODEL.OBJ", "MODEL.mtl"}}},
                      UpperCaseCase{"PerPart",
                                    true,
                                    {{"MODEL_Left.OBJ", "MODEL_Left.mtl"},
                                     {"MODEL_Right.OBJ", "MODEL_Right.mtl"}}}),
    [](const ::testing::TestParamInfo<UpperCaseCase>& info) {
        return std::string(info.param.name);
    });

// The leftover check knows MODEL.OBJ's files by the stem they share.
TEST(ExportOptions, LeftoverOfAnUpperCaseOutputIsReported) {
    TempDir temp;
    const fs::path model = temp.Path() / "quad.obj";
    WriteFile(model, "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    const std::string leftover = "MODEL.mtl.orvex-tmp-0123456789abcdef";
    WriteFile(temp.Path() / leftover, "newmtl");
    const ExportRun run = RunExport({model.string(), temp.File("MODEL.OBJ"), "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr(leftover + "' is left from an export that was killed"));
    EXPECT_TRUE(fs::exists(temp.Path() / leftover));
}

} // namespace
} // namespace orvex_test
