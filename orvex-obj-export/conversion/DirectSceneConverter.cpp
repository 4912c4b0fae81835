#include "conversion/DirectSceneConverter.h"

#include "MemoryScene.h"
#include "base/CountText.h"
#include "base/PathText.h"
#include "conversion/DirectMeshIndex.h"
#include "conversion/DirectPolygonMesh.h"
#include "conversion/MaterialConverter.h"
#include "conversion/ServiceRequest.h"
#include "conversion/TextureResolver.h"
#include "import/DirectMesh.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>

#include <cmath>
#include <memory>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

using Matrix = aiMatrix4x4t<double>;

Orvex::UTF16String Wide(const std::string& utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

Orvex::MemoryPart& AddPart(Orvex::MemoryScene& scene, const std::string& name) {
    const std::string id = "part:" + std::to_string(scene.parts.size());
    return scene.AddPart(Orvex::UTF8String(id), Wide(name));
}

// The transform SceneConverter's walk gives the mesh: down the nodes that
// lead to it, each with the identity of its own, multiplied as the walk
// multiplies, so that even the signs of zeros come out the same.
Matrix MeshTransform(unsigned nodeDepth, const ServiceRequest& request, const Matrix& axes) {
    Matrix ancestors = axes;
    Matrix transform;
    for (unsigned level = 1; level <= nodeDepth; ++level) {
        const Matrix own = ancestors * Matrix();
        if (level == nodeDepth) {
            transform = request.flushLeafTransforms ? own : ancestors;
        } else if (request.flushTransforms) {
            ancestors = own;
        }
    }
    if (request.unitScale != 1.0) {
        Matrix scale;
        Matrix::Scaling(aiVector3t<double>(request.unitScale), scale);
        transform = scale * transform;
    }
    return transform;
}

std::uint64_t NonFinite(const std::vector<float>& values, std::size_t components) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i + components <= values.size(); i += components) {
        bool finite = true;
        for (std::size_t c = 0; c < components; ++c) {
            finite = finite && std::isfinite(values[i + c]);
        }
        count += finite ? 0 : 1;
    }
    return count;
}

// SceneConverter's warnings of what the mesh's polygon mesh doesn't carry,
// for what a DirectMesh can hold, in the same order and words.
void WarnOfLeftOut(const DirectMesh& mesh, const std::string& modelPath,
                   std::vector<ExportWarning>& warnings) {
    const std::string shown = "mesh 0";
    if (mesh.hasColors) {
        warnings.push_back(ExportWarning{"vertex-colors",
                                         shown + ": the colours of " +
                                             Counted(mesh.VertexCount(), "vertex", "vertices") +
                                             " are left out: OBJ files hold no vertex colours",
                                         modelPath, true});
    }
    if (const std::uint64_t badNormals = NonFinite(mesh.normals, 3)) {
        warnings.push_back(ExportWarning{"non-finite-normals",
                                         shown + ": " +
                                             Counted(badNormals, "normal has", "normals have") +
                                             " an infinite or NaN component; exported as they are",
                                         modelPath, false});
    }
    if (const std::uint64_t badUvs = NonFinite(mesh.textureCoordinates, 2)) {
        warnings.push_back(ExportWarning{
            "non-finite-texture-coordinates",
            shown + ": " + Counted(badUvs, "texture coordinate has", "texture coordinates have") +
                " an infinite or NaN component; exported as they are",
            modelPath, false});
    }
}

} // namespace

void DirectSceneConverter::Convert(const DirectMesh& mesh, const fs::path& modelFile,
                                   const ServiceRequest& request, EmbeddedTextureFolder& embedded,
                                   ConfinedIOSystem& files, std::uint64_t maxTextureBytes,
                                   Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings,
                                   const ModelAxes& axes) {
    const std::string modelPath = Utf8FromPath(modelFile);
    const fs::path path = fs::absolute(modelFile);
    const std::string stem = Utf8FromPath(path.stem());
    const aiScene& model = *mesh.materials;
    const aiMaterial& material = *model.mMaterials[0];

    const Orvex::UTF8String id("mesh:0");
    Orvex::IdSet renderStyleIds;
    renderStyleIds.AddWithUniquenessCheck(Orvex::UTF8String(MaterialConverter::StyleId(0)));
    const Orvex::IPolygonMesh& target =
        *scene.meshes.emplace_back(std::make_unique<DirectPolygonMesh>(
            id, Wide(""), renderStyleIds, mesh, DirectMeshIndex::Of(mesh),
            MeshTransform(mesh.nodeDepth, request, axes.Rotation())));
    std::uint64_t nonFinite = 0;
    for (std::uint32_t i = 0; i < target.VertexCount(); ++i) {
        const Orvex::MeshPoint3D point = target.Vertex(i);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            ++nonFinite;
        }
    }
    WarnOfLeftOut(mesh, modelPath, warnings);
    if (!request.singlePart) {
        // Unnamed node and mesh: SceneConverter numbers the part.
        AddPart(scene, "part1").children.push_back(id);
    }
    if (nonFinite > 0) {
        warnings.push_back(ExportWarning{"non-finite-positions",
                                         std::to_string(nonFinite) +
                                             (nonFinite == 1 ? " vertex has" : " vertices have") +
                                             " an infinite or NaN coordinate; exported as they are",
                                         modelPath, false});
    }
    if (request.singlePart) {
        AddPart(scene, stem).children.push_back(id);
    }

    std::vector<std::string> textureWarnings;
    TextureResolver textures(model, path, embedded, files, maxTextureBytes, scene, textureWarnings);
    MaterialConverter materials(textures, warnings, modelPath);
    materials.Add(material, 0, scene);
    materials.WarnOfTheRest();
    for (const std::string& warning : textureWarnings) {
        warnings.push_back(ExportWarning{"missing-texture", warning, modelPath, true});
    }

    scene.universe.defaultColor = Orvex::Color(1.0, 1.0, 1.0);
    scene.file = std::make_unique<Orvex::MemoryFile>(Orvex::UTF8String("file:0"),
                                                     Wide(Utf8FromPath(path.filename())));
    for (const auto& part : scene.parts) {
        scene.file->children.push_back(part->id);
    }
}

} // namespace orvex_export
