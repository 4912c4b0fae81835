/*
 * Turns fuzz bytes into a scene and, separately, makes the image files that the scene's textures
 * may name. The constructor draws the object counts, then fills the lists kind by kind through the
 * Add functions, whose small helpers take ids, names, colors and indices from the same input. Each
 * draw depends on what was drawn before it, so the order of the draws is the input format: moving
 * one changes the scene that a stored input makes. While drawing, the code records in the public
 * flags what a reader of the scene must expect, such as indices outside a mesh or a read that
 * throws.
 */
#include "FuzzedScene.h"

#include "FailingTextureCoordinateSet.h"

#include <climits>
#include <fstream>
#include <string>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace orvex_fuzz {

namespace fs = std::filesystem;
using namespace Orvex;

namespace {

// Objects and references both draw from this pool. Its size is the bound of the draw in Id(), so a
// longer or shorter pool can change what stored inputs decode to.
const char* const idPool[] = {"a", "b", "c", "d", "e", "f", "", "unknown"};

// Names hosts give: plain, repeated, with spaces, line breaks, NULs and
// other control characters, only dots or separators, path escapes, names of
// the plug-in's own file kinds, non-ASCII, and too long for a file name.
const std::wstring namePool[] = {
    L"",
    L"Body",
    L"Body",
    L"a b",
    L"line\nbreak",
    L"cr\rhere",
    L"tab\there",
    std::wstring(L"nul\0inside", 10),
    L".",
    L"..",
    L"...",
    L"../x",
    L"..\\x",
    L"../../escaped",
    L"/",
    L"\\",
    L"A.mtl",
    L"A.obj",
    L"a:b*c?\"<>|",
    L"\x7F",
    L"\u00fcn\u00efc\u00f6de \U0001F600",
    std::wstring(300, L'x'),
};
// 22 entries. The one with a NUL gives its length, 10 (3 + 1 + 6 characters), because a wstring
// made from the bare literal would end at the NUL.
constexpr std::size_t namePoolSize = sizeof(namePool) / sizeof(namePool[0]);

// The entries a texture's image path may name, relative to the sources
// folder; "" stands for an empty path and "-" for no path at all.
const char* const imagePool[] = {
    "-",          "wood.png", "other/wood.png", "stone.jpg",
    "folder.png", "pipe.png", "dangling.png",   "link.png",
    "..",         ".",        "other/",         "missing.png",
    "",           "a b.png",  "wo\nod.png",     "other/../wood.png",
};
// An entry that should exist on disk needs its counterpart in MakeImageSources; missing.png has
// none. "other/../wood.png" reaches the same file as "wood.png" by another spelling.
constexpr std::uint32_t imagePoolSize = sizeof(imagePool) / sizeof(imagePool[0]);

// The temporary stream is closed at the end of the statement, so the content is flushed on return.
// Binary mode keeps Windows from changing line ends.
void WriteBytes(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace

void FuzzedScene::MakeImageSources(const fs::path& sources) {
    // This makes sources as well as other, and has to come first: a stream doesn't create the
    // folders on its path.
    fs::create_directories(sources / "other");
    WriteBytes(sources / "wood.png", "wood");
    // Same file name as the one above but other content, so the bytes tell which of the two was
    // read.
    WriteBytes(sources / "other" / "wood.png", "other wood");
    WriteBytes(sources / "stone.jpg", "stone");
    WriteBytes(sources / "a b.png", "spaced");
    WriteBytes(sources / "wo\nod.png", "broken");
    fs::create_directory(sources / "folder.png");
#if !defined(_WIN32)
    // Opening a FIFO for reading blocks until a writer opens it, so code that opens this image
    // without looking at its file type would hang.
    mkfifo((sources / "pipe.png").c_str(), 0644);
#endif
    // Windows has no FIFOs, and links only where the user may make them: the
    // images the system can't make are missing images there.
    std::error_code unsupported;
    // Nothing here makes gone.png, so the link dangles. The error_code overload reports a failure
    // without throwing.
    fs::create_symlink(sources / "gone.png", sources / "dangling.png", unsupported);
    // A link stores its target as written and resolves it from its own folder, so sources should
    // be absolute: with "src" the link would lead to src/src/wood.png.
    fs::create_symlink(sources / "wood.png", sources / "link.png", unsupported);
}

FuzzedScene::FuzzedScene(FuzzInput& input, const fs::path& sources, bool allowIndicesOutOfRange)
    : input_(input) {
    // Below(n) gives 0 to n - 1: at most 4 textures, 4 styles, 6 meshes, 3 geometric sets and 5
    // parts.
    const std::uint32_t textureCount = input_.Below(5);
    const std::uint32_t styleCount = input_.Below(5);
    const std::uint32_t meshCount = input_.Below(7);
    const std::uint32_t setCount = input_.Below(4);
    const std::uint32_t partCount = input_.Below(6);
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        AddTexture(sources);
    }
    for (std::uint32_t i = 0; i < styleCount; ++i) {
        AddStyle();
    }
    for (std::uint32_t i = 0; i < meshCount; ++i) {
        AddMesh(allowIndicesOutOfRange);
    }
    for (std::uint32_t i = 0; i < setCount; ++i) {
        auto& set = *geometricSets.emplace_back(Named<MemoryGeometricSet>());
        // Counting down draws the count once, in the initializer. A draw in the loop condition
        // would take fresh input on every pass.
        for (std::uint32_t j = input_.Below(5); j > 0; --j) {
            set.children.push_back(Id());
        }
    }
    for (std::uint32_t i = 0; i < partCount; ++i) {
        auto& part = *parts.emplace_back(Named<MemoryPart>());
        // The pool's name of 300 characters passes this limit. Once set, the flag stays set for
        // the scene.
        longPartNames = longPartNames || part.name.Length() > 200;
        for (std::uint32_t j = input_.Below(5); j > 0; --j) {
            part.children.push_back(Id());
        }
        part.renderStyleIds = Ids(2);
    }
    if (input_.Flag()) {
        file = Named<MemoryFile>();
        for (std::uint32_t j = input_.Below(5); j > 0; --j) {
            file->children.push_back(Id());
        }
    }
    if (input_.Flag()) {
        universe.defaultColor = AnyColor();
    }
}

UTF8String FuzzedScene::Id() {
    return UTF8String(idPool[input_.Below(sizeof(idPool) / sizeof(idPool[0]))]);
}

// Choices 0 to 21 take a pool name and choice 22 takes free text. Just the chosen branch runs, so
// a pool name uses no input for text.
UTF16String FuzzedScene::Name() {
    const std::uint32_t choice = input_.Below(namePoolSize + 1);
    return UTF16String(choice < namePoolSize ? namePool[choice] : input_.WideText(12));
}

// maxCount limits the draws, and repeats are dropped: Ids(2) that draws "a" twice returns a set of
// one id.
IdSet FuzzedScene::Ids(std::uint32_t maxCount) {
    IdSet ids;
    for (std::uint32_t i = input_.Below(maxCount + 1); i > 0; --i) {
        ids.AddWithUniquenessCheck(Id());
    }
    return ids;
}

Color FuzzedScene::AnyColor() {
    // Red and green get statements of their own because the order in which a call's arguments are
    // evaluated is unspecified. The same holds for the coordinates drawn below.
    const double red = input_.Real();
    const double green = input_.Real();
    return Color(red, green, input_.Real());
}

void FuzzedScene::AddTexture(const fs::path& sources) {
    auto& texture = *textures.emplace_back(std::make_unique<MemoryMaterialTexture>());
    texture.id = Id();
    texture.name = Name();
    const std::string image = imagePool[input_.Below(imagePoolSize)];
    if (image != "-") {
        // The empty name needs its own case: sources / "" is the folder's path with a separator at
        // its end, not an empty path.
        texture.filePath =
            image.empty() ? UTF16String() : UTF16String(UTF8String((sources / image).string()));
    }
    if (input_.Flag()) {
        const double width = input_.Real();
        texture.size = std::make_pair(width, input_.Real());
    }
    if (input_.Flag()) {
        const double uScale = input_.Real();
        texture.scale = {uScale, input_.Real()};
        // Drawn apart from the scale itself, so a texture can hold a scale that it reports as not
        // specified.
        texture.scaleSpecified = input_.Flag();
    }
}

// Two bytes serve as bit masks, both drawn before the values they select. With present = 0x12 the
// style gets a diffuse color and a shininess; bits 0x40 and 0x80 have no effect. The texture ids
// come from the shared pool and may name no texture.
void FuzzedScene::AddStyle() {
    auto& style = *styles.emplace_back(Named<MemoryRenderStyle>());
    const std::uint8_t present = input_.Byte();
    const std::uint8_t texturesPresent = input_.Byte();
    if (present & 0x01) {
        style.ambient = AnyColor();
    }
    if (present & 0x02) {
        style.diffuse = AnyColor();
    }
    if (present & 0x04) {
        style.specular = AnyColor();
    }
    if (present & 0x08) {
        style.transmissionFilter = AnyColor();
    }
    if (present & 0x10) {
        style.shininess = input_.Real();
    }
    if (present & 0x20) {
        style.opacity = input_.Real();
    }
    if (texturesPresent & 0x01) {
        style.ambientTextureId = Id();
    }
    if (texturesPresent & 0x02) {
        style.diffuseTextureId = Id();
    }
    if (texturesPresent & 0x04) {
        style.specularTextureId = Id();
    }
}

int FuzzedScene::Index(std::uint32_t count, bool allowOutOfRange) {
    // When indices must stay inside, the short circuit skips this draw, so one input makes
    // different meshes in the two modes.
    if (allowOutOfRange && input_.Below(8) == 0) {
        // With count = 5, choosing 1 gives 6 and choosing -2 gives -2. The sum is made in long
        // long, so it can't wrap before the conversion to int.
        static const long long outside[] = {-1, 0, 1, 2, -2, INT_MAX, INT_MIN};
        const long long chosen = outside[input_.Below(7)];
        // 0, 1 and 2 stand for count, count + 1 and count + 2.
        const long long index = chosen >= 0 && chosen <= 2 ? count + chosen : chosen;
        indicesOutOfRange = true;
        return static_cast<int>(index);
    }
    // A mesh without vertices (or normals, or texture vertices) has no index
    // inside it at all.
    if (count == 0) {
        // This can happen with allowOutOfRange false too: a mesh without vertices may still get
        // facets of 1 or 2 corners.
        indicesOutOfRange = true;
    }
    return static_cast<int>(input_.Below(count));
}

// Vertices, normals and texture sets come before the facets, because the facets' indices are drawn
// against their counts. Facet styles in turn need the facets and the style sets.
void FuzzedScene::AddMesh(bool allowIndicesOutOfRange) {
    auto& mesh = *meshes.emplace_back(Named<orvex_test::FailingMesh>());
    mesh.renderStyleIds = Ids(2);
    for (std::uint32_t i = input_.Below(13); i > 0; --i) {
        const double x = input_.Real();
        const double y = input_.Real();
        mesh.AddVertex(x, y, input_.Real());
    }
    for (std::uint32_t i = input_.Below(7); i > 0; --i) {
        const double x = input_.Real();
        const double y = input_.Real();
        mesh.AddNormal(x, y, input_.Real());
    }

    // A null set can't be read and holds nothing the facets may name.
    std::uint32_t textureVertexTotal = 0;
    for (std::uint32_t s = input_.Below(4); s > 0; --s) {
        // Kind 0 is a null set, kind 2 passes 3 to the constructor where the others pass 2, and
        // kind 3 may mark single vertices unreadable.
        const std::uint32_t kind = input_.Below(4);
        if (kind == 0) {
            mesh.textureSets.emplace_back();
            continue;
        }
        auto set = std::make_unique<orvex_test::FailingTextureCoordinateSet>(kind == 2 ? 3 : 2);
        for (std::uint32_t j = input_.Below(6); j > 0; --j) {
            const double u = input_.Real();
            const double v = input_.Real();
            set->Add(u, v, input_.Real());
            if (kind == 3 && input_.Flag()) {
                // The index of the vertex just added.
                set->unreadable.insert(static_cast<std::uint32_t>(set->vertices.size() - 1));
            }
        }
        // Texture indices count through the mesh's sets in turn: sets of 3 and 2 vertices allow 0
        // to 4. The count is read before the move below leaves set null.
        textureVertexTotal += set->TextureVertexCount();
        mesh.textureSets.push_back(std::move(set));
    }

    const std::uint32_t vertexCount = mesh.VertexCount();
    const std::uint32_t normalCount = mesh.NormalCount();
    const std::uint32_t facetCount = input_.Below(9);
    for (std::uint32_t f = 0; f < facetCount; ++f) {
        // Without vertices, only facets the writer passes over (fewer than 3
        // corners) are valid.
        const std::uint32_t corners =
            vertexCount > 0 || allowIndicesOutOfRange ? input_.Below(7) : input_.Below(3);
        // Bit 1 asks for normals, bit 2 for texture indices, and bit 4 marks the facet
        // undelivered. A value of 5 gives normals on an undelivered facet. The name hides the
        // member parts inside this loop.
        const std::uint8_t parts = input_.Byte();
        MemoryMeshFacet& facet = mesh.AddFacet({});
        // A facet has either no normal indices or one for each corner; the same goes for texture
        // indices.
        const bool normals = (parts & 1) != 0 && (normalCount > 0 || allowIndicesOutOfRange);
        const bool textures =
            (parts & 2) != 0 && (textureVertexTotal > 0 || allowIndicesOutOfRange);
        for (std::uint32_t c = 0; c < corners; ++c) {
            facet.vertexIndices.push_back(Index(vertexCount, allowIndicesOutOfRange));
            if (normals) {
                facet.normalIndices.push_back(Index(normalCount, allowIndicesOutOfRange));
            }
            if (textures) {
                facet.textureIndices.push_back(Index(textureVertexTotal, allowIndicesOutOfRange));
            }
        }
        if ((parts & 4) != 0) {
            mesh.undeliveredFacets.insert(f);
        }
    }

    for (std::uint32_t s = input_.Below(4); s > 0; --s) {
        mesh.facetStyleSets.Add(Ids(2));
    }
    const long styleSets = static_cast<long>(mesh.facetStyleSets.Size());
    for (std::uint32_t f = 0; f < facetCount; ++f) {
        // Choices 0 and 3 set no style. Choice 2 gives an index at or past the end: with 2 style
        // sets, 2, 3 or 4.
        const std::uint32_t choice = input_.Below(4);
        if (choice == 1) {
            mesh.SetFacetStyle(
                f, static_cast<long>(input_.Below(static_cast<std::uint32_t>(styleSets))));
        } else if (choice == 2) {
            mesh.SetFacetStyle(f, styleSets + input_.Below(3));
        }
    }

    // One draw in 16 makes the mesh fail, after 0 to 39 reads. A single such mesh sets hostThrows
    // for the whole scene.
    if (input_.Below(16) == 0) {
        mesh.readsBeforeFailure = input_.Below(40);
        hostThrows = true;
    }
}

} // namespace orvex_fuzz
