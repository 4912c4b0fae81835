#include "FuzzedRead.h"

#include "import/ChunkedFile.h"
#include "import/PlyReader.h"
#include "import/StlReader.h"

#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <string_view>

namespace orvex_fuzz {

namespace {

bool SameBits(const void* a, const void* b, std::size_t size) {
    return std::memcmp(a, b, size) == 0;
}

void CompareMesh(const orvex_export::DirectMesh& direct, const aiMesh& mesh,
                 std::vector<std::string>& problems) {
    const std::uint32_t vertices = direct.VertexCount();
    if (mesh.mNumVertices != vertices) {
        problems.push_back("vertices: " + std::to_string(vertices) + " read, assimp's " +
                           std::to_string(mesh.mNumVertices));
        return;
    }
    if (!SameBits(direct.positions.data(), mesh.mVertices, vertices * sizeof(aiVector3D))) {
        problems.push_back("positions differ from assimp's");
    }
    if (direct.normals.empty() != (mesh.mNormals == nullptr) ||
        (mesh.mNormals != nullptr &&
         !SameBits(direct.normals.data(), mesh.mNormals, vertices * sizeof(aiVector3D)))) {
        problems.push_back("normals differ from assimp's");
    }
    const aiVector3D* uvs = mesh.mTextureCoords[0];
    bool sameUvs = direct.textureCoordinates.empty() == (uvs == nullptr) &&
                   mesh.mTextureCoords[1] == nullptr &&
                   (uvs == nullptr || mesh.mNumUVComponents[0] == 2);
    for (std::uint32_t v = 0; sameUvs && uvs != nullptr && v < vertices; ++v) {
        sameUvs = SameBits(&direct.textureCoordinates[std::size_t{v} * 2], &uvs[v].x,
                           2 * sizeof(float)) &&
                  uvs[v].z == 0.0f;
    }
    if (!sameUvs) {
        problems.push_back("texture coordinates differ from assimp's");
    }
    if (direct.hasColors != (mesh.GetNumColorChannels() > 0)) {
        problems.push_back("vertex colours differ from assimp's");
    }
    if (mesh.mNumFaces != direct.FaceCount()) {
        problems.push_back("faces: " + std::to_string(direct.FaceCount()) + " read, assimp's " +
                           std::to_string(mesh.mNumFaces));
        return;
    }
    for (std::uint32_t f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != direct.FaceCornerCount(f) ||
            !SameBits(face.mIndices, direct.corners.data() + direct.FaceStart(f),
                      face.mNumIndices * sizeof(unsigned))) {
            problems.push_back("face " + std::to_string(f) + " differs from assimp's");
            return;
        }
    }
}

void CompareMaterials(const aiScene& direct, const aiScene& scene,
                      std::vector<std::string>& problems) {
    if (direct.mNumMaterials != scene.mNumMaterials) {
        problems.push_back("materials: " + std::to_string(direct.mNumMaterials) +
                           " made, assimp's " + std::to_string(scene.mNumMaterials));
        return;
    }
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial& a = *direct.mMaterials[m];
        const aiMaterial& b = *scene.mMaterials[m];
        bool same = a.mNumProperties == b.mNumProperties;
        for (unsigned p = 0; same && p < a.mNumProperties; ++p) {
            const aiMaterialProperty& x = *a.mProperties[p];
            const aiMaterialProperty& y = *b.mProperties[p];
            same = x.mKey == y.mKey && x.mSemantic == y.mSemantic && x.mIndex == y.mIndex &&
                   x.mType == y.mType && x.mDataLength == y.mDataLength &&
                   SameBits(x.mData, y.mData, x.mDataLength);
        }
        if (!same) {
            problems.push_back("material " + std::to_string(m) + " differs from assimp's");
        }
    }
}

// Binary PLY data that starts with a line feed after a header ending in
// '\n': assimp's reader drops that byte and misreads the file, which the
// direct reader reads as it is, so the two differ by design.
bool AssimpMisreads(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t end = text.find("end_header\n");
    return end != std::string_view::npos && end + 11 < size && text[end + 11] == '\n' &&
           (end == 0 || text[end - 1] != '\r') &&
           text.substr(0, end).find("binary_") != std::string_view::npos;
}

} // namespace

std::vector<std::string> CompareDirectRead(const std::uint8_t* data, std::size_t size,
                                           ReadFormat format, bool* directlyRead) {
    std::vector<std::string> problems;
    Assimp::MemoryIOStream stream(data, size);
    orvex_export::ChunkedFile file(stream, nullptr);
    const std::unique_ptr<orvex_export::DirectMesh> direct =
        format == ReadFormat::Ply ? orvex_export::PlyReader::Read(file, false)
                                  : orvex_export::StlReader::Read(file);
    if (directlyRead != nullptr) {
        *directlyRead = direct != nullptr;
    }
    if (!direct || (format == ReadFormat::Ply && AssimpMisreads(data, size))) {
        return problems;
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(
        data, size, aiProcess_ValidateDataStructure | aiProcess_TransformUVCoords,
        format == ReadFormat::Ply ? "ply" : "stl");
    if (scene == nullptr) {
        problems.push_back(std::string("read, where assimp fails: ") + importer.GetErrorString());
        return problems;
    }
    if (scene->mNumMeshes != 1) {
        problems.push_back("assimp reads " + std::to_string(scene->mNumMeshes) + " meshes");
        return problems;
    }
    CompareMesh(*direct, *scene->mMeshes[0], problems);
    CompareMaterials(*direct->materials, *scene, problems);
    return problems;
}

} // namespace orvex_fuzz
