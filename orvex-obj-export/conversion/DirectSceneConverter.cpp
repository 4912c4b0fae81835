#include "conversion/DirectSceneConverter.h"

#include "MemoryScene.h"
#include "base/PathText.h"
#include "conversion/DirectPolygonMesh.h"
#include "conversion/MaterialConverter.h"
#include "conversion/MeshWarnings.h"
#include "conversion/PolygonIndex.h"
#include "conversion/ScaledPositions.h"
#include "conversion/ServiceRequest.h"
#include "conversion/TextureResolver.h"
#include "conversion/VertexValues.h"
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

// The transform SceneConverter's walk gives the mesh, without the --scale
// factor: down the nodes that lead to it, each with the identity of its own,
// multiplied as the walk multiplies, so that even the signs of zeros come out
// the same.
Matrix UnscaledTransform(unsigned nodeDepth, const ServiceRequest& request, const Matrix& axes) {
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
    return transform;
}

Matrix Scaled(const Matrix& transform, double unitScale) {
    if (unitScale == 1.0) {
        return transform;
    }
    Matrix scale;
    Matrix::Scaling(aiVector3t<double>(unitScale), scale);
    return scale * transform;
}

// The arrays of the mesh assimp would have made, as VertexValues reads them:
// its one texture-coordinate channel is 2-D.
VertexValues::Arrays ArraysOf(const DirectMesh& mesh) {
    VertexValues::Arrays arrays;
    arrays.vertexCount = mesh.VertexCount();
    arrays.positions = mesh.positions.data();
    if (!mesh.normals.empty()) {
        arrays.normals = mesh.normals.data();
    }
    if (!mesh.textureCoordinates.empty()) {
        arrays.textureCoordinates = mesh.textureCoordinates.data();
        arrays.textureStride = 2;
        arrays.textureDimension = 2;
    }
    return arrays;
}

MeshWarnings::LeftOut LeftOutOf(const DirectMesh& mesh) {
    MeshWarnings::LeftOut leftOut;
    leftOut.colorSets = mesh.hasColors ? 1 : 0;
    leftOut.textureCoordinateSets = mesh.textureCoordinates.empty() ? 0 : 1;
    return leftOut;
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
    const Matrix unscaled = UnscaledTransform(mesh.nodeDepth, request, axes.Rotation());
    const VertexValues values(ArraysOf(mesh), Scaled(unscaled, request.unitScale));
    const auto index = std::make_shared<const PolygonIndex>(
        PolygonIndex::Of(values, mesh.corners.data(), mesh.corners.size(), mesh.FaceCount()));
    ScaledPositions scaled(request.unitScale);
    if (request.unitScale != 1.0) {
        scaled.Add(values, VertexValues(ArraysOf(mesh), unscaled), *index);
    }
    const Orvex::IPolygonMesh& target = *scene.meshes.emplace_back(
        std::make_unique<DirectPolygonMesh>(id, Wide(""), renderStyleIds, mesh, values, index));
    std::uint64_t nonFinite = 0;
    for (std::uint32_t i = 0; i < target.VertexCount(); ++i) {
        const Orvex::MeshPoint3D point = target.Vertex(i);
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            ++nonFinite;
        }
    }
    // The one mesh is unnamed, on an unnamed node: the first group of its
    // file, whichever parts the request asks for.
    MeshWarnings meshWarnings(modelPath, warnings);
    meshWarnings.WarnOfLeftOut(meshWarnings.WrittenGroup("", 1), LeftOutOf(mesh), values, *index);
    if (!request.singlePart) {
        // Unnamed node and mesh: SceneConverter numbers the part.
        AddPart(scene, "part1").children.push_back(id);
    }
    meshWarnings.WarnOfTheRest();
    if (nonFinite > 0) {
        warnings.push_back(ExportWarning{"non-finite-positions",
                                         std::to_string(nonFinite) +
                                             (nonFinite == 1 ? " vertex has" : " vertices have") +
                                             " an infinite or NaN coordinate; exported as they are",
                                         modelPath, false});
    }
    ExportWarning collapse;
    if (scaled.CollapseWarning(modelPath, collapse)) {
        warnings.push_back(collapse);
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
