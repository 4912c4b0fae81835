#include "conversion/VertexValues.h"

#include <assimp/mesh.h>

#include <type_traits>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

VertexValues::Arrays ArraysOf(const aiMesh& mesh, unsigned uvChannel) {
    static_assert(std::is_same<ai_real, float>::value && sizeof(aiVector3D) == 3 * sizeof(float),
                  "an aiVector3D is three floats");
    VertexValues::Arrays arrays;
    arrays.vertexCount = mesh.mNumVertices;
    arrays.positions = reinterpret_cast<const float*>(mesh.mVertices);
    if (mesh.HasNormals()) {
        arrays.normals = reinterpret_cast<const float*>(mesh.mNormals);
    }
    const unsigned channel = mesh.HasTextureCoords(uvChannel) ? uvChannel : 0;
    if (mesh.HasTextureCoords(channel)) {
        arrays.textureCoordinates = reinterpret_cast<const float*>(mesh.mTextureCoords[channel]);
        arrays.textureStride = 3;
        arrays.textureDimension = mesh.mNumUVComponents[channel] == 3 ? 3 : 2;
    }
    return arrays;
}

} // namespace

VertexValues::VertexValues(const Arrays& arrays, const Matrix& transform)
    : arrays_(arrays), transform_(transform), normalTransform_(transform),
      identity_(transform == Matrix()) {
    const double determinant = normalTransform_.Determinant();
    mirrored_ = determinant < 0.0;
    hasNormals_ = arrays.normals != nullptr && determinant != 0.0;
    if (hasNormals_) {
        normalTransform_.Inverse().Transpose();
    }
}

VertexValues::VertexValues(const aiMesh& mesh, const Matrix& transform, unsigned uvChannel)
    : VertexValues(ArraysOf(mesh, uvChannel), transform) {}

Orvex::MeshPoint3D VertexValues::Position(std::size_t vertex) const {
    // transform * (x, y, z), leaving out the terms of zero coefficients: 0 *
    // inf is NaN, and would spread one infinite coordinate into the others.
    // Through the transform even when it is the identity, which turns -0
    // into 0 as it always has.
    const float* p = arrays_.positions + vertex * 3;
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    const Matrix& m = transform_;
    return {Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
            Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
            Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4};
}

Orvex::MeshPoint3D VertexValues::Normal(std::size_t vertex) const {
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
