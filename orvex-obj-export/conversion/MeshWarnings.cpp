#include "conversion/MeshWarnings.h"

#include "UTF8String.h"
#include "base/CountText.h"
#include "conversion/PolygonIndex.h"
#include "conversion/VertexValues.h"

#include <cmath>

namespace orvex_export {

namespace {

Orvex::UTF16String Wide(const std::string& utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

} // namespace

MeshWarnings::MeshWarnings(std::string modelPath, std::vector<ExportWarning>& warnings)
    : modelPath_(std::move(modelPath)), warnings_(warnings) {
    groupNames_.SetDelimiter(Orvex::UTF16String(L":"));
}

std::string MeshWarnings::WrittenGroup(const std::string& name, std::size_t numberInFile) {
    const Orvex::UTF8String unique(groupNames_.MakeUniqueName(Wide(name)));
    if (unique.IsEmpty()) {
        return "group " + std::to_string(numberInFile);
    }
    return "group '" + std::string(unique.Value()) + "'";
}

void MeshWarnings::Warn(const std::string& kind, const std::string& message, bool leftOut) {
    std::pair<std::uint64_t, bool>& count = meshesWarned_[kind];
    count.second = leftOut;
    if (++count.first <= namedMeshesPerKind) {
        warnings_.push_back(ExportWarning{kind, message, modelPath_, leftOut});
    }
}

void MeshWarnings::WarnOfLeftOut(const std::string& shown, const LeftOut& leftOut,
                                 const VertexValues& values, const PolygonIndex& index) {
    const std::uint32_t vertices = index.VertexCount();
    const unsigned colorSets = leftOut.colorSets;
    if (colorSets > 0) {
        Warn("vertex-colors",
             shown + ": the colours of " + Counted(vertices, "vertex", "vertices") +
                 (colorSets > 1 ? " in " + std::to_string(colorSets) + " sets" : "") +
                 " are left out: OBJ files hold no vertex colours",
             true);
    }
    const unsigned uvSets = leftOut.textureCoordinateSets;
    if (uvSets > 1) {
        Warn("texture-coordinate-sets",
             shown + ": " +
                 Counted(uvSets - 1, "texture-coordinate set", "texture-coordinate sets") +
                 " beyond the one written " + (uvSets == 2 ? "is" : "are") +
                 " left out: OBJ files hold one set",
             true);
    }
    std::uint64_t badNormals = 0;
    for (std::uint32_t i = 0; values.HasNormals() && i < vertices; ++i) {
        const Orvex::MeshPoint3D n = values.Normal(index.SourceVertex(i));
        badNormals += std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) ? 0 : 1;
    }
    if (badNormals > 0) {
        Warn("non-finite-normals",
             shown + ": " + Counted(badNormals, "normal has", "normals have") +
                 " an infinite or NaN component; exported as they are",
             false);
    }
    const unsigned components = values.TextureDimension();
    std::uint64_t badUvs = 0;
    for (std::uint32_t i = 0; values.HasTextureCoordinates() && i < vertices; ++i) {
        const float* uv = values.TextureCoordinate(index.SourceVertex(i));
        const bool finite = std::isfinite(uv[0]) && std::isfinite(uv[1]) &&
                            (components < 3 || std::isfinite(uv[2]));
        badUvs += finite ? 0 : 1;
    }
    if (badUvs > 0) {
        Warn("non-finite-texture-coordinates",
             shown + ": " + Counted(badUvs, "texture coordinate has", "texture coordinates have") +
                 " an infinite or NaN component; exported as they are",
             false);
    }
    if (leftOut.bones > 0) {
        Warn("bones",
             shown + ": " + Counted(leftOut.bones, "bone", "bones") +
                 " left out: OBJ files hold no skeleton; the mesh is exported in its rest pose",
             true);
    }
    if (leftOut.morphTargets > 0) {
        Warn("morph-targets",
             shown + ": " + Counted(leftOut.morphTargets, "morph target", "morph targets") +
                 " left out: OBJ files hold one shape per mesh",
             true);
    }
}

void MeshWarnings::WarnOfTheRest() {
    for (const auto& [kind, count] : meshesWarned_) {
        if (count.first > namedMeshesPerKind) {
            warnings_.push_back(ExportWarning{
                kind,
                "and " + Counted(count.first - namedMeshesPerKind, "more mesh", "more meshes") +
                    " with the same warning (" + kind + ")",
                modelPath_, count.second});
        }
    }
}

} // namespace orvex_export
