#pragma once

#include "base/ExportWarning.h"
#include "conversion/ConversionSettings.h"

#include <string>
#include <vector>

struct aiScene;

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

// Turns an assimp scene into the neutral scene the plug-in consumes, shaped
// as the consumer's modeling-service request asks.
//
// Every mesh a node holds becomes a polygon mesh of its own, so a mesh that
// several nodes share is written once per node, each time with its node's
// transform flushed into it. The polygon meshes read the model in place, so
// the model must outlive the scene. Each distinct vertex of a mesh is written
// once (see PolygonIndex). Points and lines are left out, with a warning:
// OBJ faces need three corners. Vertices with an infinite or NaN coordinate
// are kept, with a warning that counts them. The group of a mesh is named
// after its node, or after the mesh when the node holds several meshes.
// Parts: one named after
// the model holding every mesh, or one per mesh-bearing node named after the
// node, in the order of a depth-first walk. The file names the parts.
// Render styles are made for the materials the meshes use, and textures for
// the images those name. What an OBJ file can't hold is left out with a
// warning, once per kind and mesh with a count: vertex colours,
// texture-coordinate sets beyond the one written, bones, morph targets, and
// the model's animations. Normals and texture coordinates with an infinite
// or NaN component are kept, with a warning, as positions are.
class SceneConverter {
public:
    // Warnings about what could not be carried over are appended to
    // warnings, each with the model's path unless it names another file.
    static void Convert(const aiScene& model, const ConversionSettings& settings,
                        Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings);
};

} // namespace orvex_export
