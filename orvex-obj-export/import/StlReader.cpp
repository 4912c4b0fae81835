#include "import/StlReader.h"

#include "import/ChunkedFile.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>
#include <string_view>

namespace orvex_export {

namespace {

constexpr std::size_t headerBytes = 80;
constexpr std::size_t facetBytes = 50;

std::uint32_t LittleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

float LittleEndianFloat(const char* bytes) {
    const std::uint32_t bits = LittleEndian32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// assimp looks for "COLOR=" from each of the header's 80 bytes on, reading
// up to five bytes past it; any match it could find is one of these.
bool NamesColour(const char* start) {
    const std::string_view bytes(start, headerBytes + 5);
    const std::size_t found = bytes.find("COLOR=");
    return found != std::string_view::npos && found < headerBytes;
}

// The material assimp's STL reader makes for a file without Materialise's
// colour, property by property.
std::unique_ptr<aiScene> StlMaterials() {
    auto scene = std::make_unique<aiScene>();
    auto* material = new aiMaterial();
    const aiString name(AI_DEFAULT_MATERIAL_NAME);
    material->AddProperty(&name, AI_MATKEY_NAME);
    const aiColor4D white(1.0f, 1.0f, 1.0f, 1.0f);
    material->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
    material->AddProperty(&white, 1, AI_MATKEY_COLOR_SPECULAR);
    const aiColor4D ambient(0.05f, 0.05f, 0.05f, 1.0f);
    material->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { material };
    return scene;
}

} // namespace

std::unique_ptr<DirectMesh> StlReader::Read(ChunkedFile& file) {
    const std::uint64_t size = file.FileSize();
    if (size < headerBytes + 4 + facetBytes || !file.Ensure(headerBytes + 4 + facetBytes)) {
        return nullptr;
    }
    const std::uint32_t facets = LittleEndian32(file.Data() + headerBytes);
    // Vertex numbers stay below 2^31, as assimp keeps them.
    if (facets == 0 || facets > 0x7fffffffu / 3 ||
        std::uint64_t{facets} * facetBytes + headerBytes + 4 != size || NamesColour(file.Data())) {
        return nullptr;
    }
    file.Skip(headerBytes + 4);

    auto mesh = std::make_unique<DirectMesh>();
    mesh->nodeDepth = 2;
    const std::size_t vertices = std::size_t{facets} * 3;
    mesh->positions.resize(vertices * 3);
    mesh->normals.resize(vertices * 3);
    mesh->corners.resize(vertices);
    float* position = mesh->positions.data();
    float* normal = mesh->normals.data();
    for (std::uint32_t f = 0; f < facets; ++f) {
        if (!file.Ensure(facetBytes)) {
            return nullptr;
        }
        const char* facet = file.Data();
        const unsigned attribute = static_cast<unsigned char>(facet[48]) |
                                   static_cast<unsigned>(static_cast<unsigned char>(facet[49]))
                                       << 8;
        if ((attribute & 0x8000u) != 0) {
            return nullptr;
        }
        for (int corner = 0; corner < 3; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                *normal++ = LittleEndianFloat(facet + 4 * axis);
                *position++ = LittleEndianFloat(facet + 12 + 12 * corner + 4 * axis);
            }
        }
        file.Skip(facetBytes);
    }
    for (std::size_t i = 0; i < vertices; ++i) {
        mesh->corners[i] = static_cast<std::uint32_t>(i);
    }
    mesh->materials = StlMaterials();
    return mesh;
}

} // namespace orvex_export
