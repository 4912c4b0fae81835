#include "conversion/SceneSteps.h"

#include "MemoryScene.h"
#include "base/PathText.h"
#include "conversion/MaterialConverter.h"
#include "conversion/PolygonIndex.h"
#include "conversion/ScaledPositions.h"
#include "conversion/TextureResolver.h"
#include "conversion/VertexValues.h"

#include <assimp/scene.h>

#include <cmath>
#include <memory>

namespace orvex_export {

Orvex::UTF16String WideName(const std::string& utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

Orvex::MemoryPart& AddScenePart(Orvex::MemoryScene& scene, const std::string& name) {
    const std::string id = "part:" + std::to_string(scene.parts.size());
    return scene.AddPart(Orvex::UTF8String(id), WideName(name));
}

aiMatrix4x4t<double> ScaledTransform(const aiMatrix4x4t<double>& transform, double unitScale) {
    if (unitScale == 1.0) {
        return transform;
    }
    aiMatrix4x4t<double> scale;
    aiMatrix4x4t<double>::Scaling(aiVector3t<double>(unitScale), scale);
    return scale * transform;
}

std::uint64_t NonFiniteVertices(const VertexValues& values, const PolygonIndex& index) {
    std::uint64_t count = 0;
    const std::uint32_t vertexCount = index.VertexCount();
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const Orvex::MeshPoint3D point = values.Position(index.SourceVertex(i));
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            ++count;
        }
    }
    return count;
}

void WarnOfNonFinitePositions(std::uint64_t count, const std::string& modelPath,
                              std::vector<ExportWarning>& warnings) {
    if (count == 0) {
        return;
    }
    warnings.push_back(ExportWarning{"non-finite-positions",
                                     std::to_string(count) +
                                         (count == 1 ? " vertex has" : " vertices have") +
                                         " an infinite or NaN coordinate; exported as they are",
                                     modelPath, false});
}

void WarnOfCollapse(const ScaledPositions& scaled, const std::string& modelPath,
                    std::vector<ExportWarning>& warnings) {
    ExportWarning collapse;
    if (scaled.CollapseWarning(modelPath, collapse)) {
        warnings.push_back(collapse);
    }
}

void AddMaterials(const aiScene& model, const std::set<unsigned>& used,
                  const boost::filesystem::path& modelFile, const std::string& modelPath,
                  EmbeddedTextureFolder& embedded, ConfinedIOSystem& files,
                  std::uint64_t maxTextureBytes, Orvex::MemoryScene& scene,
                  std::vector<ExportWarning>& warnings) {
    // Every warning of the resolver is a texture the materials go without.
    std::vector<std::string> textureWarnings;
    TextureResolver textures(model, modelFile, embedded, files, maxTextureBytes, scene,
                             textureWarnings);
    MaterialConverter materials(textures, warnings, modelPath);
    for (unsigned index : used) {
        materials.Add(*model.mMaterials[index], index, scene);
    }
    materials.WarnOfTheRest();
    for (const std::string& warning : textureWarnings) {
        warnings.push_back(ExportWarning{"missing-texture", warning, modelPath, true});
    }
}

void FinishScene(const boost::filesystem::path& modelFile, Orvex::MemoryScene& scene) {
    // The Kd of materials that give no diffuse colour: glTF's default base
    // colour, and the one that shows a diffuse map as it is.
    scene.universe.defaultColor = Orvex::Color(1.0, 1.0, 1.0);
    scene.file = std::make_unique<Orvex::MemoryFile>(Orvex::UTF8String("file:0"),
                                                     WideName(Utf8FromPath(modelFile.filename())));
    for (const auto& part : scene.parts) {
        scene.file->children.push_back(part->id);
    }
}

} // namespace orvex_export
