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
// The cases make FIFOs and symlinks and run the program through the shell:
// the test is built for POSIX systems only.
//
// The program reads in a worker process of its own: a reader that crashes or
// takes more memory than allowed ends the run with a line naming the model
// and the cause, and a row run over an earlier export (overEarlierExport)
// finds it whole afterwards.
//
// To add a case: add a HostileModel to the table, with a name that says what
// the model does (it becomes the test's name).
#include "ExportRun.h"
#include "OutputCheck.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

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
FileToMake Fifo(std::string path) {
    return {FileToMake::Kind::Fifo, std::move(path), std::string()};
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
    // Below T.
    std::string output = "out/model.obj";
    // Run as a program in T/model, INPUT named by its file name only: assimp
    // then builds the paths of what the model names from an empty folder.
    bool inModelFolder = false;
    // Run over an earlier export at OUTPUT, which must come through byte for
    // byte, with no temporary file left beside it.
    bool overEarlierExport = false;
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

// The text of a tree `depth` levels deep: `open` repeated, what the
// innermost level holds, and `close` repeated.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(depth) + inner.size());
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

const std::string x3dTriangle =
    "<Shape><IndexedFaceSet coordIndex=\"0 1 2 -1\">"
    "<Coordinate point=\"0 0 0 1 0 0 0 1 0\"/></IndexedFaceSet></Shape>";

// A build under AddressSanitizer gives its workers no address-space limit
// (its shadow memory takes terabytes of it), and its allocator ends a
// process that asks for more than it has in its own way: the memory rows
// are for the other builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// What a worker that ran out of the memory allowed, with --max-memory
// 500000000, or was ended by the reading's own check of it, says: either
// way the limit.
const std::string overMemory = "500000000";

// The nodes section of an SMD file that never ends: assimp's reader logs
// an error for every turn of its loop looking for its "end".
const std::string endlessSmd = "version 1\nnodes\n0 \"root\" -1\n";

// A one-file model with files of its own: `files` and the model.
std::vector<FileToMake> With(std::vector<FileToMake> files, std::vector<FileToMake> more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// model.gltf: a textured triangle whose base colour image has the URI given,
// its vertices in the buffer of the URI given (JSON text, escapes and all).
const std::string triangleBuffer =
    "data:application/octet-stream;base64,"
    "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/"
    "AAAAAAAAAAAAAIA/";
FileToMake Gltf(const std::string& imageUri, const std::string& bufferUri = triangleBuffer) {
    return File("model.gltf",
                R"({"asset": {"version": "2.0"},
 "buffers": [{"uri": ")" +
                    bufferUri + R"(", "byteLength": 60}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                 {"buffer": 0, "byteOffset": 36, "byteLength": 24}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                "min": [0, 0, 0], "max": [1, 1, 0]},
               {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"}],
 "images": [{"uri": ")" +
                    imageUri + R"("}],
 "textures": [{"source": 0}],
 "materials": [{"name": "m", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "material": 0}]}],
 "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0}
)");
}

// model.gltf (or a GLB file's JSON): a mesh whose positions are accessor 0,
// with the accessors and buffer views given. Buffer 0 holds the triangle's
// positions (bytes 0 to 35) and texture coordinates; buffer 1 the sparse
// indices 1 and 2 as bytes (0 to 3) and two positions, (1 0 0) and (0 1 0)
// (4 to 27), so that an accessor of three zeros made sparse by them is the
// triangle again.
std::string GltfWithAccessors(const std::string& bufferViews, const std::string& accessors,
                              const std::string& moreBuffers = "") {
    return R"({"asset": {"version": "2.0"},
 "buffers": [{"uri": ")" +
           triangleBuffer + R"(", "byteLength": 60},
             {"uri": "data:application/octet-stream;base64,AQIAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAA==",
              "byteLength": 28})" +
           moreBuffers + R"(],
 "bufferViews": [)" +
           bufferViews + R"(],
 "accessors": [)" +
           accessors + R"(],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
 "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0}
)";
}

const std::string triangleViews = R"({"buffer": 0, "byteLength": 36},
                                     {"buffer": 1, "byteLength": 4},
                                     {"buffer": 1, "byteOffset": 4, "byteLength": 24})";

// Positions without a buffer view, count of them, made sparse by the
// sparse count given of indices and values in views 1 and 2.
std::string SparsePositions(std::uint64_t count, std::uint64_t sparseCount) {
    return R"({"componentType": 5126, "type": "VEC3", "count": )" + std::to_string(count) +
           R"(, "sparse": {"count": )" + std::to_string(sparseCount) +
           R"(, "indices": {"bufferView": 1, "componentType": 5121},
              "values": {"bufferView": 2}}})";
}

// A GLB file of the JSON given, without a BIN chunk.
std::string Glb(std::string json) {
    json.append((4 - json.size() % 4) % 4, ' ');
    const std::string chunk = Uint32Bytes(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    return "glTF" + Uint32Bytes(2) + Uint32Bytes(static_cast<std::uint32_t>(12 + chunk.size())) +
           chunk;
}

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
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case FileToMake::Kind::Folder:
        fs::create_directories(path);
        break;
    }
}

// The program run in `folder` by the shell, its output kept in `scratch`.
ExportRun RunInFolder(const fs::path& folder, const std::vector<std::string>& arguments,
                      const fs::path& scratch) {
    std::string command = "cd \"" + folder.string() + "\" && \"" ORVEX_OBJ_EXPORT_PROGRAM "\"";
    for (const std::string& argument : arguments) {
        command += " \"" + argument + "\"";
    }
    command += " > \"" + (scratch / "stdout.txt").string() + "\" 2> \"" +
               (scratch / "stderr.txt").string() + "\"";
    ExportRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(scratch / "stdout.txt");
    run.err = ReadFile(scratch / "stderr.txt");
    return run;
}

class HostileModels : public ::testing::TestWithParam<HostileModel> {};

TEST_P(HostileModels, RefusedOrExportedWithoutHarm) {
    const HostileModel& hostile = GetParam();
    if (addressSanitizer && hostile.message == overMemory) {
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    }
    TempDir temp;
    // Real, as the messages name the roots: the temporary folder may lie
    // behind a link.
    const fs::path root = fs::canonical(temp.Path());
    fs::create_directories(root / "model");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "out");
    WriteFile(root / "outside" / "secret.png", pngImage + secretMarker);
    WriteFile(root / "outside" / "secret.txt", secretMarker + "\n");
    for (const FileToMake& file : hostile.files) {
        Make(file, root);
    }

    const std::string earlierObj = "# the earlier export\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    const std::string earlierMtl = "# the earlier export\nnewmtl m\n";
    if (hostile.overEarlierExport) {
        WriteFile(root / hostile.output, earlierObj);
        WriteFile((root / hostile.output).replace_extension(".mtl"), earlierMtl);
    }

    std::vector<std::string> arguments;
    for (const std::string& option : hostile.options) {
        arguments.push_back(Expanded(option, root));
    }
    arguments.push_back(hostile.inModelFolder ? hostile.model
                                              : (root / "model" / hostile.model).string());
    arguments.push_back((root / hostile.output).string());
    const ExportRun run =
        hostile.inModelFolder ? RunInFolder(root / "model", arguments, root) : RunExport(arguments);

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

    if (hostile.overEarlierExport) {
        EXPECT_EQ(ReadFile(root / hostile.output), earlierObj);
        EXPECT_EQ(ReadFile((root / hostile.output).replace_extension(".mtl")), earlierMtl);
        for (const auto& entry : fs::directory_iterator((root / hostile.output).parent_path())) {
            EXPECT_EQ(entry.path().filename().string().find(".orvex-tmp-"), std::string::npos)
                << entry.path();
        }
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
    Models, HostileModels,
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
        HostileModel{"MapKdAbsolutePathToPasswd",
                     ObjWithDiffuseMap("/etc/passwd"),
                     "model.obj",
                     {},
                     0,
                     "texture '/etc/passwd' of material 'm' not found at '@T@/model/passwd'; "
                     "not reading '/etc/passwd': it lies outside the model's folder '@T@/model'; "
                     "--texture-root DIR allows the files of another folder",
                     {"out/model.obj"},
                     {"out/model/passwd"}},
        HostileModel{"MapKdTraversalOutOfTheModelsFolder",
                     ObjWithDiffuseMap("../outside/secret.png"),
                     "model.obj",
                     {},
                     0,
                     "not reading '@T@/outside/secret.png': it lies outside the model's folder",
                     {"out/model.obj"},
                     {"out/model/secret.png"}},
        HostileModel{
            "MapKdSymlinkInTheModelsFolderPointsOut",
            With(ObjWithDiffuseMap("wood.png"), {Symlink("wood.png", "@T@/outside/secret.png")}),
            "model.obj",
            {},
            0,
            "not reading '@T@/model/wood.png' (which leads to '@T@/outside/secret.png'): "
            "it lies outside the model's folder",
            {"out/model.obj"},
            {"out/model/wood.png", "out/model/secret.png"}},
        HostileModel{
            "MapKdThroughALinkedFolderThatPointsOut",
            With(ObjWithDiffuseMap("maps/secret.png"), {Symlink("maps", "@T@/outside")}),
            "model.obj",
            {},
            0,
            "(which leads to '@T@/outside/secret.png'): it lies outside the model's folder",
            {"out/model.obj"},
            {"out/model/secret.png"}},
        // Found by its name in the texture root, as models made elsewhere
        // need; without the option, the same model finds nothing.
        HostileModel{"TextureRootIsSearchedByName",
                     With(ObjWithDiffuseMap("D:/projects/spider/drkwood2.jpg"),
                          {File("../OBJ/drkwood2.jpg", "\xFF\xD8\xFF\xE0")}),
                     "model.obj",
                     {"--texture-root", "@T@/OBJ"},
                     0,
                     "",
                     {"out/model/drkwood2.jpg"},
                     {}},
        HostileModel{"TextureRootAllowsAPathIntoIt",
                     With(ObjWithDiffuseMap("../textures/wood.png"),
                          {File("../textures/wood.png", pngImage)}),
                     "model.obj",
                     {"--texture-root=@T@/textures"},
                     0,
                     "",
                     {"out/model/wood.png"},
                     {}},
        HostileModel{"TextureRootMissing",
                     ObjWithDiffuseMap("wood.png"),
                     "model.obj",
                     {"--texture-root", "@T@/nowhere"},
                     1,
                     "cannot read textures from '@T@/nowhere' (--texture-root)",
                     {},
                     {"out/model.obj", "out/model.mtl"}},
        HostileModel{"TextureThatIsNoImage",
                     With(ObjWithDiffuseMap("wood.png"), {File("wood.png", "wood grain\n")}),
                     "model.obj",
                     {},
                     0,
                     "texture 'wood.png' of material 'm' at '@T@/model/wood.png' is left out: it "
                     "is no image of a format models use; the material is exported without it",
                     {"out/model.obj"},
                     {"out/model/wood.png"}},
        HostileModel{"TextureLargerThanAllowed",
                     With(ObjWithDiffuseMap("wood.png"), {File("wood.png", pngImage)}),
                     "model.obj",
                     {"--max-texture-bytes", "68"},
                     0,
                     "is left out: it is 69 bytes, more than --max-texture-bytes allows (68)",
                     {"out/model.obj"},
                     {"out/model/wood.png"}},
        HostileModel{"MtllibNamesAFifo",
                     {File("model.obj", texturedTriangle), Fifo("model.mtl")},
                     "model.obj",
                     {},
                     0,
                     "not reading '@T@/model/model.mtl': it is not a regular file",
                     {"out/model.obj"},
                     {}},
        // assimp takes the name from the model's folder, which it is given
        // by its absolute path from every working folder: it finds nothing.
        HostileModel{
            "MtllibAbsolutePathToPasswd",
            {File("model.obj", "mtllib /etc/passwd\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
            "model.obj",
            {},
            0,
            "Unable to locate material file /etc/passwd",
            {"out/model.obj"},
            {}},
        HostileModel{
            "MtllibAbsolutePathToPasswdFromTheModelsFolder",
            {File("model.obj", "mtllib /etc/passwd\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
            "model.obj",
            {},
            0,
            "Unable to locate material file /etc/passwd",
            {"out/model.obj"},
            {},
            "out/model.obj",
            true},
        HostileModel{"MtllibTraversalOutOfTheModelsFolder",
                     {File("model.obj",
                           "mtllib ../outside/secret.txt\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
                     "model.obj",
                     {},
                     0,
                     "not reading '@T@/model/../outside/secret.txt' (which leads to "
                     "'@T@/outside/secret.txt'): it lies outside the model's folder '@T@/model'",
                     {"out/model.obj"},
                     {}},
        // Models of points or lines alone, which OBJ faces can't hold, get
        // the program's own sentence from every reader, a point cloud that
        // assimp's validation refuses among them.
        HostileModel{"PointCloudPly",
                     {File("model.ply", "ply\nformat ascii 1.0\nelement vertex 3\n"
                                        "property float x\nproperty float y\nproperty float z\n"
                                        "end_header\n0 0 0\n1 0 0\n0 1 0\n")},
                     "model.ply",
                     {},
                     1,
                     "error: cannot export '@T@/model/model.ply': it holds nothing but 3 points "
                     "and lines: OBJ faces need three corners or more\n",
                     {},
                     {"out/model.obj"}},
        HostileModel{"PointsOnlyObj",
                     {File("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n")},
                     "model.obj",
                     {},
                     1,
                     "error: cannot export '@T@/model/model.obj': it holds nothing but ",
                     {},
                     {"out/model.obj"}},
        HostileModel{"LinesOnlyObj",
                     {File("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n")},
                     "model.obj",
                     {},
                     1,
                     "error: cannot export '@T@/model/model.obj': it holds nothing but ",
                     {},
                     {"out/model.obj"}},
        HostileModel{"ModelIsAFifo",
                     {Fifo("model.obj")},
                     "model.obj",
                     {},
                     1,
                     "cannot read '@T@/model/model.obj': it is not a regular file",
                     {},
                     {"out/model.obj"}},
        // From its own folder too, assimp takes the URI from the model's
        // folder, where there is no such file.
        HostileModel{"GltfBufferUriIsPasswd",
                     {Gltf("wood.png", "/etc/passwd"), File("wood.png", pngImage)},
                     "model.gltf",
                     {},
                     1,
                     "GLTF: could not open referenced file \"/etc/passwd\"",
                     {},
                     {"out/model.obj", "out/model"},
                     "out/model.obj",
                     true},
        HostileModel{
            "GltfBufferUriTraversal",
            {Gltf("wood.png", "../outside/secret.txt"), File("wood.png", pngImage)},
            "model.gltf",
            {},
            1,
            "(which leads to '@T@/outside/secret.txt'): it lies outside the model's folder",
            {},
            {"out/model.obj", "out/model"}},
        // Hidden files and folders below the model's folder (a ~/model.gltf
        // beside ~/.ssh) are read only from a --texture-root that names them.
        HostileModel{"GltfBufferInAHiddenFolder",
                     {Gltf("wood.png", ".ssh/id_rsa"), File(".ssh/id_rsa", secretMarker + "\n"),
                      File("wood.png", pngImage)},
                     "model.gltf",
                     {},
                     1,
                     "'.ssh' is hidden (its name starts with '.'); --texture-root DIR allows the "
                     "files of a hidden folder",
                     {},
                     {"out/model.obj", "out/model"}},
        HostileModel{"MapKdHiddenFileBesideTheModel",
                     With(ObjWithDiffuseMap(".env.png"), {File(".env.png", pngImage)}),
                     "model.obj",
                     {},
                     0,
                     "not reading '@T@/model/.env.png': '.env.png' is hidden",
                     {"out/model.obj"},
                     {"out/model/.env.png"}},
        HostileModel{
            "MapKdLinkIntoAHiddenFolder",
            With(ObjWithDiffuseMap("wood.png"),
                 {Symlink("wood.png", "@T@/model/.git/wood.png"), File(".git/wood.png", pngImage)}),
            "model.obj",
            {},
            0,
            "(which leads to '@T@/model/.git/wood.png'): '.git' is hidden",
            {"out/model.obj"},
            {"out/model/wood.png"}},
        HostileModel{"TextureRootAllowsAHiddenFolder",
                     With(ObjWithDiffuseMap(".maps/wood.png"), {File(".maps/wood.png", pngImage)}),
                     "model.obj",
                     {"--texture-root", "@T@/model/.maps"},
                     0,
                     "",
                     {"out/model/wood.png"},
                     {}},
        HostileModel{"GltfImageUriPercentEncodedTraversal",
                     {Gltf("..%2Foutside%2Fsecret.png")},
                     "model.gltf",
                     {},
                     0,
                     "not reading '@T@/outside/secret.png': it lies outside the model's folder",
                     {"out/model.obj"},
                     {"out/model/secret.png"}},
        HostileModel{"GltfImageUriPercentEncodedTraversalToEtc",
                     {Gltf("..%2F..%2F..%2F..%2F..%2F..%2F..%2F..%2Fetc%2Fshells")},
                     "model.gltf",
                     {},
                     0,
                     "(which leads to '/etc/shells'): it lies outside the model's folder",
                     {"out/model.obj"},
                     {"out/model/shells"}},
        HostileModel{"GltfImageUriCutAtAnEmbeddedNul",
                     {Gltf("/etc/passwd\\u0000.png")},
                     "model.gltf",
                     {},
                     0,
                     "not reading '/etc/passwd': it lies outside the model's folder",
                     {"out/model.obj"},
                     {"out/model/passwd", "out/model/passwd.png"}},
        // scene.obj reads lib.mtl; lib.obj's MTL file is lib.mtl.
        HostileModel{"OutputsMtlFileIsTheLibraryTheModelReads",
                     {File("scene.obj", "mtllib lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
                      File("lib.mtl", "newmtl m\nKd 1 0 0\n")},
                     "scene.obj",
                     {},
                     3,
                     "cannot write '@T@/model/lib.obj': its MTL file '@T@/model/lib.mtl' is a file "
                     "the model reads, '@T@/model/lib.mtl'",
                     {"model/lib.mtl"},
                     {"model/lib.obj"},
                     "model/lib.obj"},
        // export.obj's part files are export_<part>.obj and .mtl.
        HostileModel{"PartFilesCouldOverwriteALibraryTheModelReads",
                     {File("model.obj", "mtllib export_lib.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 "
                                        "3\n"),
                      File("export_lib.mtl", "newmtl m\nKd 1 0 0\n")},
                     "model.obj",
                     {"--per-part"},
                     3,
                     "part files '@T@/model/export_<part>.obj' and their MTL files could "
                     "overwrite a file the model reads, '@T@/model/export_lib.mtl'",
                     {"model/export_lib.mtl"},
                     {"model/export.obj", "model/export_model.obj"},
                     "model/export.obj"},
        HostileModel{"MapKdNamesAFifo",
                     With(ObjWithDiffuseMap("wood.png"), {Fifo("wood.png")}),
                     "model.obj",
                     {},
                     0,
                     "not reading '@T@/model/wood.png': it is not a regular file",
                     {"out/model.obj"},
                     {"out/model/wood.png"}},
        // Non-ASCII folder and file names, whatever the locale.
        HostileModel{"TextureRootWithANonAsciiName",
                     With(ObjWithDiffuseMap("C:\\Users\\jörg\\Texturen\\Holz-ä.png"),
                          {File("../Texturen-ä/Holz-ä.png", pngImage)}),
                     "model.obj",
                     {"--texture-root", "@T@/Texturen-ä"},
                     0,
                     "",
                     {"out/model/Holz-ä.png"},
                     {}},
        // assimp makes an embedded texture of it, with the hint "png".
        HostileModel{"GltfEmbeddedImageThatIsNoImage",
                     {Gltf("data:image/png;base64,cm9vdDp4OjA6MDpyb290Oi9yb290Oi9iaW4vYmFzaAo=")},
                     "model.gltf",
                     {},
                     0,
                     "of material 'm' is left out: its data is no image of a format models use; "
                     "the material is exported without it",
                     {"out/model.obj"},
                     {"out/model"}},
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
        // A few hundred bytes once took 600 MB and wrote an 80 MB OBJ file:
        // assimp makes the all-zero data of an accessor without a buffer view
        // before it applies the sparse values.
        HostileModel{
            "SparseGltfAccessorWithoutBufferViewDeclaresMillions",
            {File("model.gltf", GltfWithAccessors(triangleViews, SparsePositions(30000000, 2)))},
            "model.gltf",
            {},
            1,
            "accessor 0 declares 30000000 elements without a buffer view: with those "
            "before it, 360000000 bytes of zeros, more than 64 times the",
            {},
            {"out/model.obj"}},
        // A GLB file, told by its content as assimp tells it.
        HostileModel{
            "SparseGlbWithoutExtensionDeclaresMillions",
            {File("scene", Glb(GltfWithAccessors(triangleViews, SparsePositions(30000000, 2))))},
            "scene",
            {},
            1,
            "accessor 0 declares 30000000 elements without a buffer view",
            {},
            {"out/model.obj"}},
        // assimp's JSON reader takes the first of a repeated key, nlohmann's
        // the last: the check saw 3 elements, assimp made 30 million.
        HostileModel{
            "RepeatedKeyHidesTheCountFromTheCheck",
            {File("model.gltf",
                  GltfWithAccessors(triangleViews, R"({"componentType": 5126, "type": "VEC3", )"
                                                   R"("count": 30000000, "count": 3, "sparse": )"
                                                   R"({"count": 2, "indices": {"bufferView": 1, )"
                                                   R"("componentType": 5121}, "values": )"
                                                   R"({"bufferView": 2}}})"))},
            "model.gltf",
            {},
            1,
            "an object of its JSON repeats the key 'count'",
            {},
            {"out/model.obj"}},
        // nlohmann's reader refuses a byte that is no UTF-8 in a string,
        // assimp's takes it: the check once parsed nothing and let it pass.
        HostileModel{
            "ByteThatIsNoUtf8HidesTheAccessorsFromTheCheck",
            {File("model.gltf",
                  GltfWithAccessors(triangleViews, "{\"name\": \"\xff\", " +
                                                       SparsePositions(30000000, 2).substr(1)))},
            "model.gltf",
            {},
            1,
            "accessor 0 declares 30000000 elements without a buffer view",
            {},
            {"out/model.obj"}},
        HostileModel{"GltfAccessorPastItsBufferView",
                     {File("model.gltf", GltfWithAccessors(triangleViews, R"({"bufferView": 0,
                               "componentType": 5126, "type": "VEC3", "count": 3000000})"))},
                     "model.gltf",
                     {},
                     1,
                     "accessor 0 declares 3000000 elements, more than its buffer view 0's 36 "
                     "bytes can hold",
                     {},
                     {"out/model.obj"}},
        // Each element but the last takes the stride.
        HostileModel{"GltfAccessorStridesPastItsBufferView",
                     {File("model.gltf",
                           GltfWithAccessors(R"({"buffer": 0, "byteLength": 36, "byteStride": 24})",
                                             R"({"bufferView": 0, "componentType": 5126,
                                                 "type": "VEC3", "count": 3})"))},
                     "model.gltf",
                     {},
                     1,
                     "accessor 0 declares 3 elements, more than its buffer view 0's 36 bytes",
                     {},
                     {"out/model.obj"}},
        HostileModel{"GltfSparseCountPastTheAccessorsCount",
                     {File("model.gltf", GltfWithAccessors(triangleViews, SparsePositions(3, 5)))},
                     "model.gltf",
                     {},
                     1,
                     "accessor 0 declares 5 sparse elements, more than its 3 elements",
                     {},
                     {"out/model.obj"}},
        HostileModel{
            "GltfSparseIndicesPastTheirBufferView",
            {File("model.gltf", GltfWithAccessors(triangleViews, SparsePositions(3000, 3000)))},
            "model.gltf",
            {},
            1,
            "accessor 0 declares 3000 sparse indices, more than its buffer view 1's 4 "
            "bytes can hold",
            {},
            {"out/model.obj"}},
        // The zeros are bounded by the bytes of the buffers too, an external
        // one's by its file, named by a percent-encoded URI: 360000 bytes
        // of zeros pass beside a file of 100000.
        HostileModel{
            "SparseGltfZerosWithinItsExternalBufferAreExported",
            {File("model.gltf",
                  GltfWithAccessors(triangleViews, SparsePositions(30000, 2),
                                    R"(, {"uri": "big%20data.bin", "byteLength": 100000})")),
             File("big data.bin", std::string(100000, '\0'))},
            "model.gltf",
            {},
            0,
            "",
            {"out/model.obj"},
            {}},
        // The same accessors as they should be: the checks let a sound
        // sparse accessor without a buffer view pass.
        HostileModel{"SparseGltfThatHoldsWhatItDeclaresIsExported",
                     {File("model.gltf", GltfWithAccessors(triangleViews, SparsePositions(3, 2)))},
                     "model.gltf",
                     {},
                     0,
                     "",
                     {"out/model.obj"},
                     {}},
        // The plug-in's strings are Unicode: the bytes once became U+FFFD,
        // and the image vanished without a word, the summary counting
        // nothing missing and --strict passing.
        HostileModel{"TextureWhosePathIsNoUtf8IsWarnedOfAsMissing",
                     With(ObjWithDiffuseMap("tex\xE9.png"), {File("tex\xE9.png", pngImage)}),
                     "model.obj",
                     {"--strict"},
                     4,
                     "texture 'tex\\xE9.png' of material 'm' at '@T@/model/tex\\xE9.png' is left "
                     "out: its path is not UTF-8 text",
                     {"out/model.obj"},
                     {"out/model"}},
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
        // Deeper than assimp's own recursive readers could take on any
        // stack: refused before they read it.
        HostileModel{"GltfNodeChain300000Deep",
                     {File("model.gltf", GltfNodeChain(300000))},
                     "model.gltf",
                     {},
                     1,
                     "its node tree is more than 4096 levels deep",
                     {},
                     {"out/model.obj"}},
        HostileModel{"ColladaNodeChain300000Deep",
                     {File("model.dae", ColladaNodeChain(300000))},
                     "model.dae",
                     {},
                     1,
                     "its node tree is more than 4096 levels deep",
                     {},
                     {"out/model.obj"}},
        HostileModel{"GltfNodeAmongItsOwnAncestors",
                     {File("model.gltf",
                           [] {
                               std::string gltf = GltfNodeChain(3);
                               const std::string last = "{\"mesh\":0}";
                               return gltf.replace(gltf.find(last), last.size(),
                                                   "{\"mesh\":0,\"children\":[0]}");
                           }())},
                     "model.gltf",
                     {},
                     1,
                     "node '0' is among its own ancestors",
                     {},
                     {"out/model.obj"}},
        // assimp's JSON parser recurses once per level; its glTF readers
        // parse the file already to tell whether they can read it.
        HostileModel{
            "GltfJsonNestedAMillionDeep",
            {File("model.gltf", "{\"asset\":{\"version\":\"2.0\"},\"extras\":" +
                                    std::string(1000000, '[') + std::string(1000000, ']') + "}")},
            "model.gltf",
            {},
            1,
            "its JSON nests more than 8192 levels deep",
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
        // Readers that recurse as deep as the file nests, or for ever round
        // a cycle, or reserve what a count says: each ends in its worker
        // with one line naming the cause, within --max-memory (and its
        // reserve), and the earlier export whole.
        // assimp's GLB readers reserve the chunk's length as the header
        // says it, when asked whether they can read the file.
        HostileModel{"GlbJsonChunkLongerThanTheFile",
                     {File("model.glb", "glTF" + Uint32Bytes(2) + Uint32Bytes(48) +
                                            Uint32Bytes(1936027237u) + "JSON" +
                                            "{\"asset\":{\"version\":\"2.0\"}}      ")},
                     "model.glb",
                     {},
                     1,
                     "its GLB header declares 1936027237 bytes, and the file holds 53",
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{
            "XFrameChain300000Deep",
            {File("model.x", "xof 0303txt 0032\n" + Nested("Frame f {\n", "", "}\n", 300000))},
            "model.x",
            {"--max-memory", "500000000"},
            1,
            "cannot export '@T@/model/model.x': crashed: the reader ended with SIGSEGV",
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{
            "X3dTransformChain300000Deep",
            {File("model.x3d", "<?xml version=\"1.0\"?>\n<X3D><Scene>" +
                                   Nested("<Transform>", x3dTriangle, "</Transform>", 300000) +
                                   "</Scene></X3D>\n")},
            "model.x3d",
            {"--max-memory", "500000000"},
            1,
            "crashed: the reader ended with SIGSEGV",
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{
            "Ac3dObjectChain300000Deep",
            {File("model.ac", "AC3Db\nOBJECT world\nkids 1\n" +
                                  Nested("OBJECT group\nkids 1\n",
                                         "OBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\n"
                                         "SURF 0x10\nmat 0\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n",
                                         "", 300000))},
            "model.ac",
            {"--max-memory", "500000000"},
            1,
            "crashed: the reader ended with SIGSEGV",
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{
            "ColladaInstanceNodeCycle",
            {File("model.dae",
                  "<?xml version=\"1.0\"?>\n<COLLADA "
                  "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                  "<library_nodes><node id=\"a\"><instance_node url=\"#b\"/></node>"
                  "<node id=\"b\"><instance_node url=\"#a\"/></node></library_nodes>\n"
                  "<library_visual_scenes><visual_scene id=\"s\"><node id=\"r\">"
                  "<instance_node url=\"#a\"/></node></visual_scene></library_visual_scenes>\n"
                  "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n")},
            "model.dae",
            {"--max-memory", "500000000"},
            1,
            "cannot export '@T@/model/model.dae': ",
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{"X3dDefUseCycle",
                     {File("model.x3d", "<?xml version=\"1.0\"?>\n<X3D><Scene><Transform "
                                        "DEF=\"A\">" +
                                            x3dTriangle +
                                            "<Transform USE=\"A\"/></Transform></Scene></X3D>\n")},
                     "model.x3d",
                     {"--max-memory", "500000000"},
                     1,
                     overMemory,
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{"FbxConnectionCycle",
                     {File("model.fbx", "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n"
                                        "\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
                                        "Objects:  {\n\tModel: 1, \"Model::a\", \"Null\" {\n\t}\n"
                                        "\tModel: 2, \"Model::b\", \"Null\" {\n\t}\n}\n"
                                        "Connections:  {\n\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n"
                                        "\tC: \"OO\",1,2\n}\n")},
                     "model.fbx",
                     {"--max-memory", "500000000"},
                     1,
                     overMemory,
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{
            "XMeshCountOfABillionVertices",
            {File("model.x", "xof 0303txt 0032\nMesh m {\n 1000000000;\n 0;0;0;,\n 3;\n}\n")},
            "model.x",
            {"--max-memory", "500000000"},
            1,
            overMemory,
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{"AseMeshCountOfABillionVertices",
                     {File("model.ase", "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*NODE_NAME \"a\"\n"
                                        "*MESH {\n*MESH_NUMVERTEX 1000000000\n"
                                        "*MESH_NUMFACES 1000000000\n*MESH_VERTEX_LIST {\n"
                                        "*MESH_VERTEX 0 0 0 0\n}\n}\n}\n")},
                     "model.ase",
                     {"--max-memory", "500000000"},
                     1,
                     overMemory,
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{"Md5MeshCountOfABillionVertices",
                     {File("model.md5mesh",
                           "MD5Version 10\ncommandline \"\"\nnumJoints 1\nnumMeshes 1\njoints {\n"
                           "\"a\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\nmesh {\nshader \"s\"\n"
                           "numverts 1000000000\nvert 0 ( 0 0 ) 0 1\nnumtris 1000000000\n"
                           "tri 0 0 0 0\nnumweights 1000000000\nweight 0 0 1 ( 0 0 0 )\n}\n")},
                     "model.md5mesh",
                     {"--max-memory", "500000000"},
                     1,
                     overMemory,
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{
            "CobCountOfABillionVertices",
            {File("model.cob", "Caligari V00.01ALH             \n"
                               "PolH V0.08 Id 1 Parent 0 Size 00000100\nName a\ncenter 0 0 0\n"
                               "x axis 1 0 0\ny axis 0 1 0\nz axis 0 0 1\nTransform\n1 0 0 0\n"
                               "0 1 0 0\n0 0 1 0\n0 0 0 1\nWorld Vertices 1000000000\n0 0 0\n"
                               "Texture Vertices 0\nFaces 1\nFace verts 3 flags 0 mat 0\n"
                               "<0,0> <0,0> <0,0>\nEND V1.00 Id 0 Parent 0 Size 0\n")},
            "model.cob",
            {"--max-memory", "500000000"},
            1,
            overMemory,
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{"NffCountOfABillionVertices",
                     {File("model.nff", "nff\nversion 2.0\nobj\n1000000000\n0 0 0\n")},
                     "model.nff",
                     {"--max-memory", "500000000"},
                     1,
                     overMemory,
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        HostileModel{
            "PlyFaceListOfFourBillionCorners",
            {File("model.ply",
                  "ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                  "property float x\nproperty float y\nproperty float z\n"
                  "element face 1\nproperty list uint int vertex_indices\nend_header\n" +
                      std::string(36, '\0') + Uint32Bytes(4000000000u) + std::string(12, '\0'))},
            "model.ply",
            {"--max-memory", "500000000"},
            1,
            overMemory,
            {},
            {},
            "out/model.obj",
            false,
            true},
        HostileModel{"OffHeaderWithoutItsFaceCount",
                     {File("model.off", "OFF\n3\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")},
                     "model.off",
                     {"--max-memory", "500000000"},
                     1,
                     "cannot read '@T@/model/model.off'",
                     {},
                     {},
                     "out/model.obj",
                     false,
                     true},
        // What a killed export left beside OUTPUT: reported, and kept, as
        // another export to OUTPUT may be writing it right now.
        HostileModel{"LeftoverTemporaryFileIsReportedAndKept",
                     {File("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
                      File("../out/model.obj.orvex-tmp-0123456789abcdef", "v 0 0")},
                     "model.obj",
                     {},
                     0,
                     "model.obj.orvex-tmp-0123456789abcdef' is left from an export that was "
                     "killed; remove it once no export to",
                     {"out/model.obj", "out/model.obj.orvex-tmp-0123456789abcdef"},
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

// What a model reads, and so its warnings and exit status, is the same from
// every working folder: the names assimp probes relative to it (a scene's
// object files, an Ogre material library) are taken from the model's
// folder. Each row runs under --strict from the model's folder, from a
// folder of its own that holds a decoy of the probed name, and from "/".
struct WorkingFolderCase {
    const char* name;
    // Below assimp-testmodels.
    std::string model;
    // A name the model probes; the decoy holds no such file's content.
    std::string probed;
};

void PrintTo(const WorkingFolderCase& model, std::ostream* os) {
    *os << model.name;
}

class WorkingFolder : public ::testing::TestWithParam<WorkingFolderCase> {};

TEST_P(WorkingFolder, GivesTheSameWarningsAndStatus) {
    const WorkingFolderCase& param = GetParam();
    const fs::path model = TestModel(param.model);
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    fs::create_directories(root / "work");
    WriteFile(root / "work" / param.probed, "decoy\n");
    const std::vector<std::string> arguments{"--strict", model.string(),
                                             (root / "out.obj").string()};
    const ExportRun fromModelFolder = RunInFolder(model.parent_path(), arguments, root);
    EXPECT_THAT(fromModelFolder.err, Not(HasSubstr("not reading")));
    for (const fs::path& folder : {root / "work", fs::path("/")}) {
        const ExportRun run = RunInFolder(folder, arguments, root);
        EXPECT_EQ(run.status, fromModelFolder.status) << folder << "\n" << run.err;
        EXPECT_EQ(run.err, fromModelFolder.err) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, WorkingFolder,
                         ::testing::Values(WorkingFolderCase{"LightWaveSceneObjects",
                                                             "LWS/move_x.lws", "simple_cube.lwo"},
                                           WorkingFolderCase{"OgreMaterialLibrary",
                                                             "Ogre/TheThing/Mesh.mesh.xml",
                                                             "BlockMat.material"}),
                         [](const ::testing::TestParamInfo<WorkingFolderCase>& info) {
                             return std::string(info.param.name);
                         });

// A worker that dies, by a signal or by the memory it may take, fails the
// run with the report's error kind of its cause.
TEST(HostileModelWorker, DeathIsReportedByItsCause) {
    struct Case {
        const char* file;
        std::string content;
        const char* kind;
    };
    for (const Case& c :
         {Case{"model.x", "xof 0303txt 0032\n" + Nested("Frame f {\n", "", "}\n", 300000),
               "crashed"},
          Case{"model.x", "xof 0303txt 0032\nMesh m {\n 1000000000;\n 0;0;0;,\n 3;\n}\n",
               "memory-limit"}}) {
        if (addressSanitizer && std::string(c.kind) == "memory-limit") {
            continue;
        }
        TempDir temp;
        WriteFile(temp.Path() / c.file, c.content);
        const ExportRun run =
            RunExport({"--max-memory", "500000000", "--report", temp.File("report.json"),
                       temp.File(c.file), temp.File("out.obj")});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string report = ReadFile(temp.Path() / "report.json");
        EXPECT_THAT(report, HasSubstr("\"error\":{\"kind\":\"" + std::string(c.kind) + "\""))
            << report;
        EXPECT_THAT(report, HasSubstr("\"status\":\"failed\",\"exitCode\":1")) << report;
        // One line, naming the model.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_THAT(run.err, HasSubstr(temp.File(c.file))) << run.err;
    }
}

// A worker stuck where nothing calls back into the program (the test copy
// of the program makes one that takes no signal and sleeps): past --timeout
// and its grace the program kills it, says so and fails with the report's
// kind timeout.
TEST(HostileModelWorker, StuckWorkerIsKilledPastTheTimeout) {
    TempDir temp;
    WriteFile(temp.Path() / "stuck.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string command =
        "ORVEX_OBJ_EXPORT_TEST_WORKER_STALL=stuck.obj \"" ORVEX_OBJ_EXPORT_TEST_HOOKS_PROGRAM
        "\" --timeout 0.5 --report \"" +
        temp.File("report.json") + "\" \"" + temp.File("stuck.obj") + "\" \"" +
        temp.File("out.obj") + "\" 2> \"" + temp.File("stderr.txt") + "\"";
    const int status = std::system(command.c_str());
    const std::string err = ReadFile(temp.Path() / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_THAT(err, HasSubstr("cannot export '" + temp.File("stuck.obj") +
                               "': ended: the export ran past --timeout 0.5 s"));
    EXPECT_THAT(ReadFile(temp.Path() / "report.json"), HasSubstr("\"kind\":\"timeout\""));
    EXPECT_FALSE(fs::exists(temp.Path() / "out.obj"));
}

} // namespace
} // namespace orvex_test
