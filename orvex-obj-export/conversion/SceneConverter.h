#pragma once

#include "base/ExportWarning.h"
#include "conversion/ModelAxes.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct aiScene;

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

class ConfinedIOSystem;
class EmbeddedTextureFolder;
struct ServiceRequest;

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
    // modelFile is the model's path; its folder is where relative texture
    // paths start, and warnings and errors show it as UTF-8. Texture images are found through
    // `files` and taken up to maxTextureBytes each (TextureResolver). Warnings about what could not
    // be carried over are appended to warnings, each with the model's path unless it names another
    // file. The scene is turned to `axes` above the root node, whatever the request asks.
    static void Convert(const aiScene& model, const boost::filesystem::path& modelFile,
                        const ServiceRequest& request, EmbeddedTextureFolder& embedded,
                        ConfinedIOSystem& files, std::uint64_t maxTextureBytes,
                        Orvex::MemoryScene& scene, std::vector<ExportWarning>& warnings,
                        const ModelAxes& axes = ModelAxes());
};

} // namespace orvex_export
