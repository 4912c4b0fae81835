#pragma once

#include "MeshTypes.h"

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/types.h>

#include <cstddef>

struct aiMesh;

namespace orvex_export {

namespace vertex_values {

// coefficient * value, 0 for a coefficient of 0 whatever the value.
inline double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

} // namespace vertex_values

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

// Defined here so that the numbering and the polygon meshes inline them.
inline Orvex::MeshPoint3D VertexValues::Position(std::size_t vertex) const {
    using vertex_values::Term;
    // transform * (x, y, z), leaving out the terms of zero coefficients: 0 *
    // inf is NaN, and would spread one infinite coordinate into the others.
    // Through the transform even when it is the identity, which turns -0
    // into 0 as it always has.
    const float* p = arrays_.positions + vertex * 3;
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    const aiMatrix4x4t<double>& m = transform_;
    return {Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
            Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
            Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4};
}

inline Orvex::MeshPoint3D VertexValues::Normal(std::size_t vertex) const {
    const float* normal = arrays_.normals + vertex * 3;
    aiVector3t<double> direction(normal[0], normal[1], normal[2]);
    // Unchanged by an identity transform: the model's own values.
    if (!identity_) {
        direction = normalTransform_ * direction;
        direction.NormalizeSafe();
    }
    return {direction.x, direction.y, direction.z};
}

} // namespace orvex_export
