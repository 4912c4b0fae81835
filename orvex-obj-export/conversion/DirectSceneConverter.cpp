#include "conversion/DirectSceneConverter.h"

#include "MemoryScene.h"
#include "base/PathText.h"
#include "conversion/DirectPolygonMesh.h"
#include "conversion/MaterialConverter.h"
#include "conversion/MeshWarnings.h"
#include "conversion/PolygonIndex.h"
#include "conversion/ScaledPositions.h"
#include "conversion/SceneSteps.h"
#include "conversion/ServiceRequest.h"
#include "conversion/VertexValues.h"
#include "import/DirectMesh.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>

#include <memory>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

using Matrix = aiMatrix4x4t<double>;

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

void DirectSceneConverter::Convert(const DirectMesh& mesh, const ConversionSettings& settings,
                                   Orvex::MemoryScene& scene,
                                   std::vector<ExportWarning>& warnings) {
    const fs::path& modelFile = settings.modelFile;
    const ServiceRequest& request = settings.request;
    EmbeddedTextureFolder& embedded = settings.embedded;
    ConfinedIOSystem& files = settings.files;
    const std::uint64_t maxTextureBytes = settings.maxTextureBytes;
    const ModelAxes& axes = settings.axes;
    const std::string modelPath = Utf8FromPath(modelFile);
    const fs::path path = fs::absolute(modelFile);
    const std::string stem = Utf8FromPath(path.stem());
    const aiScene& model = *mesh.materials;

    const Orvex::UTF8String id("mesh:0");
    Orvex::IdSet renderStyleIds;
    renderStyleIds.AddWithUniquenessCheck(Orvex::UTF8String(MaterialConverter::StyleId(0)));
    const Matrix unscaled = UnscaledTransform(mesh.nodeDepth, request, axes.Rotation());
    const VertexValues values(ArraysOf(mesh), ScaledTransform(unscaled, request.unitScale));
    const auto index = std::make_shared<const PolygonIndex>(
        PolygonIndex::Of(values, mesh.corners.data(), mesh.corners.size(), mesh.FaceCount()));
    ScaledPositions scaled(request.unitScale);
    if (request.unitScale != 1.0) {
        scaled.Add(values, VertexValues(ArraysOf(mesh), unscaled), *index);
    }
    scene.meshes.emplace_back(
        std::make_unique<DirectPolygonMesh>(id, WideName(""), renderStyleIds, mesh, values, index));
    const std::uint64_t nonFinite = NonFiniteVertices(values, *index);
    // The one mesh is unnamed, on an unnamed node: the first group of its
    // file, whichever parts the request asks for.
    MeshWarnings meshWarnings(modelPath, warnings);
    meshWarnings.WarnOfLeftOut(meshWarnings.WrittenGroup("", 1), LeftOutOf(mesh), values, *index);
    if (!request.singlePart) {
        // Unnamed node and mesh: SceneConverter numbers the part.
        AddScenePart(scene, "part1").children.push_back(id);
    }
    meshWarnings.WarnOfTheRest();
    WarnOfNonFinitePositions(nonFinite, modelPath, warnings);
    WarnOfCollapse(scaled, modelPath, warnings);
    if (request.singlePart) {
        AddScenePart(scene, stem).children.push_back(id);
    }
    AddMaterials(model, {0}, path, modelPath, embedded, files, maxTextureBytes, scene, warnings);
    FinishScene(path, scene);
}

} // namespace orvex_export
