#pragma once

#include "UniqueName.h"
#include "base/ExportWarning.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvex_export {

class PolygonIndex;
class VertexValues;

// The warnings about what of its meshes a model loses in its OBJ groups,
// naming each group as the plug-in writes it and counting what the group
// holds as written: the one source of these texts for both routes, so that
// an assimp scene and the program's own reading of the same file warn alike.
// Past namedMeshesPerKind meshes of a kind, WarnOfTheRest counts the rest in
// one warning.
class MeshWarnings {
public:
    // What of a mesh its polygon mesh can't carry.
    struct LeftOut {
        unsigned colorSets = 0;
        // Texture-coordinate sets of the mesh, the one written among them.
        unsigned textureCoordinateSets = 0;
        unsigned bones = 0;
        unsigned morphTargets = 0;
    };

    static constexpr std::uint64_t namedMeshesPerKind = 100;

    // Warnings about the model at modelPath go into warnings.
    MeshWarnings(std::string modelPath, std::vector<ExportWarning>& warnings);

    // The group the plug-in writes the next mesh as, as the warnings show
    // it: its name made unique as the plug-in's generator makes it (the
    // same delimiter, every name in the order written, over all files), or
    // its number in its file when it has none. Called once per mesh written,
    // in the order written.
    std::string WrittenGroup(const std::string& name, std::size_t numberInFile);

    // What of the mesh its polygon mesh doesn't carry, or carries as it is
    // though it means nothing: a warning for each with a count of what the
    // group `shown` holds as written (the values through the index).
    void WarnOfLeftOut(const std::string& shown, const LeftOut& leftOut, const VertexValues& values,
                       const PolygonIndex& index);

    // The warning for the meshes past namedMeshesPerKind of each kind.
    void WarnOfTheRest();

private:
    void Warn(const std::string& kind, const std::string& message, bool leftOut);

    std::string modelPath_;
    std::vector<ExportWarning>& warnings_;
    Orvex::UniqueName groupNames_;
    // By kind: the meshes warned of, and whether the kind is left out.
    std::map<std::string, std::pair<std::uint64_t, bool>> meshesWarned_;
};

} // namespace orvex_export
