#pragma once

#include "MeshTypes.h"

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>

#include <cstddef>

struct aiMesh;

namespace orvex_export {

// The values of one instance of a mesh as its polygon mesh hands them to the
// plug-in, by the mesh's own vertex numbers: the vertex numbering
// (PolygonIndex) and the polygon meshes of both routes read them here, so
// that what is merged is what is written, and an assimp mesh and the
// DirectMesh of the same file give the same values.
//
// The mesh's values are plain arrays of floats, read in place: x, y, z of
// each position and normal, and each vertex's texture coordinate at a stride
// of its own. Positions go through the transform (an infinite or NaN
// coordinate stays in its own axis unless the transform mixes axes), normals
// through the inverse transpose of its linear part and are normalised again;
// a transform without an inverse (a scale of 0) drops the normals, which it
// leaves without meaning.
class VertexValues {
public:
    // The arrays of a mesh; normals and textureCoordinates may be null.
    struct Arrays {
        std::size_t vertexCount = 0;
        const float* positions = nullptr;
        const float* normals = nullptr;
        const float* textureCoordinates = nullptr;
        // Floats from one vertex's texture coordinate to the next's.
        unsigned textureStride = 2;
        // 3, or 2: a 2-D vertex's w is never written.
        unsigned textureDimension = 2;
    };

    VertexValues(const Arrays& arrays, const aiMatrix4x4t<double>& transform);
    // An assimp mesh's values: the texture coordinates of uvChannel, or of
    // channel 0 when the mesh has no such channel; none when it has neither.
    // A channel of any count of components but 3 is 2-D.
    VertexValues(const aiMesh& mesh, const aiMatrix4x4t<double>& transform, unsigned uvChannel);

    std::size_t VertexCount() const { return arrays_.vertexCount; }
    Orvex::MeshPoint3D Position(std::size_t vertex) const;
    bool HasNormals() const { return hasNormals_; }
    Orvex::MeshPoint3D Normal(std::size_t vertex) const;
    bool HasTextureCoordinates() const { return arrays_.textureCoordinates != nullptr; }
    // u, v and, when TextureDimension() is 3, w of the vertex.
    const float* TextureCoordinate(std::size_t vertex) const {
        return arrays_.textureCoordinates + vertex * arrays_.textureStride;
    }
    unsigned TextureDimension() const { return arrays_.textureDimension; }
    // Whether the transform mirrors, which turns faces inside out.
    bool Mirrored() const { return mirrored_; }

    // The model's own arrays, as they are.
    const Arrays& Model() const { return arrays_; }

private:
    Arrays arrays_;
    aiMatrix4x4t<double> transform_;
    aiMatrix3x3t<double> normalTransform_;
    // Exact: assimp's IsIdentity allows an error of 0.01. An identity
    // leaves the normals as the model has them.
    bool identity_;
    bool mirrored_;
    bool hasNormals_;
};

} // namespace orvex_export
