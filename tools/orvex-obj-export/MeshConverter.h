#pragma once

#include <assimp/matrix4x4.h>

#include <cstddef>

struct aiMesh;

namespace Orvex {
class MemoryPolygonMesh;
}

namespace orvex_export {

// Copies the geometry of an assimp mesh into a polygon mesh of the scene,
// with a transform flushed into it.
class MeshConverter {
public:
    // Positions go through the transform (an infinite or NaN coordinate
    // stays in its own axis unless the transform mixes axes), normals through
    // the inverse transpose of its linear part and are normalised again; a
    // transform without an inverse (a scale of 0) drops the normals, which it
    // leaves without meaning. Faces of fewer than three corners (points,
    // lines) are left out; the result is their number. A mirroring transform
    // reverses each facet's corners, so faces keep facing out. The texture
    // coordinates are those of uvChannel, or of channel 0 when the mesh has no
    // such channel. Every vertex carries its own normal and texture vertex, so
    // one index array serves all three.
    static std::size_t Convert(const aiMesh& mesh, const aiMatrix4x4t<double>& transform,
                               unsigned uvChannel, Orvex::MemoryPolygonMesh& target);
};

} // namespace orvex_export
