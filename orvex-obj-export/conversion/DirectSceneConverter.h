#pragma once

#include "base/ExportWarning.h"
#include "conversion/ConversionSettings.h"

#include <vector>

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

struct DirectMesh;

// Turns a DirectMesh into the neutral scene the plug-in consumes, as
// SceneConverter turns the scene assimp would have made of the same file:
// the same parts, group, render style, warnings and values, so the files
// written are the same byte for byte. That scene is one unnamed mesh on an
// unnamed node (PLY: the root; binary STL: the root's one child) with one
// material: one group with an empty name, in a part named "part1", or in the
// one part named after the file. The rules both routes share have one home
// each, called by both: the values (VertexValues), the numbering of the
// vertices by their written text (PolygonIndex), the warnings about the
// group (MeshWarnings), the --scale checks (ScaledPositions) and the steps
// of parts, warnings, materials and file (SceneSteps). Polygon
// meshes read the mesh in place: it must outlive the scene.
class DirectSceneConverter {
public:
    // The arguments are SceneConverter::Convert's, the mesh in place of
    // assimp's scene.
    static void Convert(const DirectMesh& mesh, const ConversionSettings& settings,
                        Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings);
};

} // namespace orvex_export
