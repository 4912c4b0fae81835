// Models made to hurt the user who converts them: each row of the table is a
// small model written by the test, the run's expected exit status and
// message, and what must and must not be on disk afterwards.
//
// Every row runs in a fresh temporary folder T laid out as
//   T/model/    the model's own folder: the row's files are made here, and
//               its `model` is INPUT
//   T/outside/  files no model may reach unless a --texture-root names the
//               folder: secret.png (a real PNG image) and secret.txt, both
//               holding the marker "ORVEX-SECRET"
//   T/out/      OUTPUT is T/out/model.obj; its textures go to T/out/model/
// "@T@" in a file's content or target, in an option and in a path of
// `present` or `absent` stands for T.
//
// Besides its own expectations, every row checks that nothing of
// T/outside (its marker) or of /etc/passwd (its first line) is in any file
// under T/out, and that no MTL file there names either place.
//
// To add a case: add a HostileModel to the table, with a name that says what
// the model does (it becomes the test's name).
#include "ExportRun.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <fstream>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A 1x1 RGB PNG image.
const std::string pngImage("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00"
                           "\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00"
                           "\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\x00\x00\x04\x01"
                           "\x01\x80\xc5\x2a\x18\x5d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
                           "\x82",
                           69);
const std::string secretMarker = "ORVEX-SECRET";

struct FileToMake {
    enum class Kind { File, Symlink, Fifo, Folder };
    Kind kind;
    // Below T/model.
    std::string path;
    // A file's content, or a symlink's target.
    std::string content;
};

FileToMake File(std::string path, std::string content) {
    return {FileToMake::Kind::File, std::move(path), std::move(content)};
}
FileToMake Symlink(std::string path, std::string target) {
    return {FileToMake::Kind::Symlink, std::move(path), std::move(target)};
}

struct HostileModel {
    const char* name;
    std::vector<FileToMake> files;
    // INPUT, below T/model.
    std::string model;
    // Given before INPUT.
    std::vector<std::string> options;
    int status;
    // A part of what the run prints on stderr.
    std::string message;
    // Paths below T.
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void PrintTo(const HostileModel& model, std::ostream* os) {
    *os << model.name;
}

// A triangle with texture coordinates in material "m" of model.mtl.
const std::string texturedTriangle = "mtllib model.mtl\n"
                                     "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                     "vt 0 0\nvt 1 0\nvt 0 1\n"
                                     "usemtl m\nf 1/1 2/2 3/3\n";

// model.obj, and model.mtl whose material "m" has the diffuse map given.
std::vector<FileToMake> ObjWithDiffuseMap(const std::string& map) {
    return {File("model.obj", texturedTriangle),
            File("model.mtl", "newmtl m\nmap_Kd " + map + "\n")};
}

// Little-endian binary values, for binary PLY and STL files.
std::string Uint32Bytes(std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    return bytes;
}

// The header of a PLY file with the triangle's three vertices and one face.
std::string PlyHeader(const std::string& format, std::uint64_t vertices) {
    return "ply\nformat " + format + " 1.0\nelement vertex " + std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\n"
           "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
}

std::string BinaryPlyTriangle(std::uint64_t declaredVertices) {
    std::string ply = PlyHeader("binary_little_endian", declaredVertices);
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ply.append(reinterpret_cast<const char*>(corners), sizeof(corners));
    ply += '\3' + Uint32Bytes(0) + Uint32Bytes(1) + Uint32Bytes(2);
    return ply;
}

// A binary STL file of two facets whose count field says 2 + 2^31: the
// count times 50 wraps round in 32 bits to the size of two.
std::string StlWithWrappingCount() {
    return std::string(80, '\0') + Uint32Bytes(2u + (1u << 31)) + std::string(2 * 50, '\0');
}

// A chain of `depth` nodes, each the only child of the one before, the last
// holding the triangle.
std::string GltfNodeChain(int depth) {
    std::string nodes;
    for (int i = 0; i + 1 < depth; ++i) {
        nodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
    }
    nodes += "{\"mesh\":0}";
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[" +
           nodes +
           "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,"
           "\"type\":\"VEC3\",\"max\":[1,1,0],\"min\":[0,0,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64,"
           "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA\"}]}";
}

std::string ColladaNodeChain(int depth) {
    std::string dae =
        "<?xml version=\"1.0\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<library_geometries><geometry id=\"g\"><mesh>\n"
        "<source id=\"p\"><float_array id=\"pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>\n"
        "<technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\">"
        "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
        "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>\n"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
        "<p>0 1 2</p></triangles>\n"
        "</mesh></geometry></library_geometries>\n"
        "<library_visual_scenes><visual_scene id=\"s\">";
    for (int i = 0; i < depth; ++i) {
        dae += "<node id=\"n" + std::to_string(i) + "\">";
    }
    dae += "<instance_geometry url=\"#g\"/>";
    for (int i = 0; i < depth; ++i) {
        dae += "</node>";
    }
    return dae + "</visual_scene></library_visual_scenes>"
                 "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
}

// The nodes section of an SMD file that never ends: assimp's reader logs
// an error for every turn of its loop looking for its "end".
const std::string endlessSmd = "version 1\nnodes\n0 \"root\" -1\n";

std::string Expanded(std::string text, const fs::path& root) {
    const std::string placeholder = "@T@";
    for (std::string::size_type at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), root.string());
        at += root.string().size();
    }
    return text;
}

void Make(const FileToMake& file, const fs::path& root) {
    const fs::path path = root / "model" / file.path;
    fs::create_directories(path.parent_path());
    switch (file.kind) {
    case FileToMake::Kind::File:
        WriteFile(path, Expanded(file.content, root));
        break;
    case FileToMake::Kind::Symlink:
        fs::create_symlink(Expanded(file.content, root), path);
        break;
    case FileToMake::Kind::Fifo:
#if !defined(_WIN32)
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
#endif
        break;
    case FileToMake::Kind::Folder:
        fs::create_directories(path);
        break;
    }
}

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class HostileModels : public ::testing::TestWithParam<HostileModel> {};

TEST_P(HostileModels, RefusedOrExportedWithoutHarm) {
    const HostileModel& hostile = GetParam();
    TempDir temp;
    const fs::path& root = temp.Path();
    fs::create_directories(root / "model");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "out");
    WriteFile(root / "outside" / "secret.png", pngImage + secretMarker);
    WriteFile(root / "outside" / "secret.txt", secretMarker + "\n");
    for (const FileToMake& file : hostile.files) {
        Make(file, root);
    }

    std::vector<std::string> arguments;
    for (const std::string& option : hostile.options) {
        arguments.push_back(Expanded(option, root));
    }
    arguments.push_back((root / "model" / hostile.model).string());
    arguments.push_back((root / "out" / "model.obj").string());
    const ExportRun run = RunExport(arguments);

    EXPECT_EQ(run.status, hostile.status) << run.err;
    EXPECT_THAT(run.err, HasSubstr(Expanded(hostile.message, root)));
    // Nothing a model holds reaches the terminal as a control character.
    for (const char c : run.err + run.out) {
        EXPECT_TRUE((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\n')
            << "control character " << static_cast<int>(c) << " in\n"
            << run.err;
    }
    for (const std::string& path : hostile.present) {
        EXPECT_TRUE(fs::exists(root / Expanded(path, root))) << path << "\n" << run.err;
    }
    for (const std::string& path : hostile.absent) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / Expanded(path, root)))) << path << "\n"
                                                                                  << run.err;
    }

    const std::string passwdLine = FirstLine("/etc/passwd");
    for (const auto& entry : fs::recursive_directory_iterator(root / "out")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string content = ReadFile(entry.path());
        EXPECT_THAT(content, Not(HasSubstr(secretMarker))) << entry.path();
        if (!passwdLine.empty()) {
            EXPECT_THAT(content, Not(HasSubstr(passwdLine))) << entry.path();
        }
        if (entry.path().extension() == ".mtl") {
            EXPECT_THAT(content, Not(HasSubstr("outside"))) << entry.path();
            EXPECT_THAT(content, Not(HasSubstr("/etc/"))) << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Issue10, HostileModels,
    ::testing::Values(
        // The ordinary case, so that the checks of every row are seen to
        // pass on a model that does no harm.
        HostileModel{"TextureBesideTheModelIsCopied",
                     [] {
                         auto files = ObjWithDiffuseMap("wood.png");
                         files.push_back(File("wood.png", pngImage));
                         return files;
                     }(),
                     "model.obj",
                     {},
                     0,
                     "",
                     {"out/model.obj", "out/model.mtl", "out/model/wood.png"},
                     {}},
        // The user names the model; a link to it is followed, and the
        // folder it is named in is the model's folder.
        HostileModel{"SymlinkedModelIsRead",
                     {File("../elsewhere/model.obj", texturedTriangle),
                      Symlink("model.obj", "@T@/elsewhere/model.obj"),
                      File("model.mtl", "newmtl m\nmap_Kd wood.png\n"), File("wood.png", pngImage)},
                     "model.obj",
                     {},
                     0,
                     "",
                     {"out/model.obj", "out/model/wood.png"},
                     {}},
        HostileModel{"OffHeaderCountsMoreVerticesThanItsBytes",
                     {File("model.off", "OFF\n400000000 1 0\n0 0 0\n0 0 1\n0 1 0\n3 0 1 2\n")},
                     "model.off",
                     {},
                     1,
                     "declares 400000000 vertices, more than its",
                     {},
                     {"out/model.obj", "out/model.mtl"}},
        // assimp picks the OFF reader by the content of a name it doesn't
        // know.
        HostileModel{
            "OffUnderATxtNameCountsMoreThanItsBytes",
            {File("model.txt", "OFF\n100000000 100000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")},
            "model.txt",
            {},
            1,
            "declares 100000000 vertices, more than its",
            {},
            {"out/model.obj"}},
        HostileModel{
            "AsciiPlyDeclaresMoreVerticesThanItHolds",
            {File("model.ply", PlyHeader("ascii", 10000000) + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")},
            "model.ply",
            {},
            1,
            "declares 10000000 vertices, more than its",
            {},
            {"out/model.obj"}},
        HostileModel{"BinaryPlyDeclaresMoreVerticesThanItsBytes",
                     {File("model.ply", BinaryPlyTriangle(400000000))},
                     "model.ply",
                     {},
                     1,
                     "declares 400000000 vertices, more than its",
                     {},
                     {"out/model.obj"}},
        // The same file as it should be, so that the count check is seen to
        // let a sound one pass.
        HostileModel{"BinaryPlyThatHoldsWhatItDeclaresIsExported",
                     {File("model.ply", BinaryPlyTriangle(3))},
                     "model.ply",
                     {},
                     0,
                     "",
                     {"out/model.obj"},
                     {}},
        // assimp's reader looks for the end of the header for ever.
        HostileModel{"PlyWithDamagedEndHeader",
                     {File("model.ply",
                           "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                           "property float y\nproperty float z\nend_heade\n0 0 0\n1 0 0\n0 1 0\n")},
                     "model.ply",
                     {},
                     1,
                     "its PLY header has no end_header line",
                     {},
                     {"out/model.obj"}},
        HostileModel{"BinaryStlFacetCountWrapsRound",
                     {File("model.stl", StlWithWrappingCount())},
                     "model.stl",
                     {},
                     1,
                     "declares 2147483650 facets, more than its 184 bytes can hold",
                     {},
                     {"out/model.obj"}},
        HostileModel{"SmdReaderThatLogsAnErrorForEverIsEnded",
                     {File("model.smd", endlessSmd)},
                     "model.smd",
                     {},
                     1,
                     "its reader reported more than 1000000 errors",
                     {},
                     {"out/model.obj"}},
        HostileModel{"ImportPastTimeoutIsEnded",
                     {File("model.smd", endlessSmd)},
                     "model.smd",
                     {"--timeout", "0.1"},
                     1,
                     "the import ran past --timeout 0.1 s and was ended",
                     {},
                     {"out/model.obj"}},
        HostileModel{"ImportPastMaxMemoryIsEnded",
                     {File("model.smd", endlessSmd)},
                     "model.smd",
                     {"--max-memory", "1000"},
                     1,
                     "bytes of memory, past --max-memory 1000, and was ended",
                     {},
                     {"out/model.obj"}},
        HostileModel{"GltfNodeChain20000Deep",
                     {File("model.gltf", GltfNodeChain(20000))},
                     "model.gltf",
                     {},
                     1,
                     "its node tree is more than 4096 levels deep",
                     {},
                     {"out/model.obj"}},
        HostileModel{"ColladaNodeChain20000Deep",
                     {File("model.dae", ColladaNodeChain(20000))},
                     "model.dae",
                     {},
                     1,
                     "its node tree is more than 4096 levels deep",
                     {},
                     {"out/model.obj"}},
        // As deep as may be: walked without recursion.
        HostileModel{"GltfNodeChain4096DeepIsExported",
                     {File("model.gltf", GltfNodeChain(4096))},
                     "model.gltf",
                     {},
                     0,
                     "",
                     {"out/model.obj"},
                     {}},
        // ESC, BEL and CSI (U+009B) in a material's name, which the warning
        // about its missing texture names.
        HostileModel{"ControlCharactersOfNamesAreEscapedInWarnings",
                     {File("model.obj", "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                        "usemtl m\x1b]0;owned\x07\xc2\x9b"
                                        "2J\nf 1 2 3\n"),
                      File("model.mtl", "newmtl m\x1b]0;owned\x07\xc2\x9b"
                                        "2J\n"
                                        "map_Kd missing.png\n")},
                     "model.obj",
                     {},
                     0,
                     "of material 'm\\x1B]0;owned\\x07\\u009B2J' not found",
                     {"out/model.obj"},
                     {}}),
    [](const ::testing::TestParamInfo<HostileModel>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace orvex_test
