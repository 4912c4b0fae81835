#include "conversion/VertexValues.h"

#include <assimp/mesh.h>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

} // namespace

VertexValues::VertexValues(const aiMesh& mesh, const Matrix& transform, unsigned uvChannel)
    : mesh_(mesh), transform_(transform), normalTransform_(transform),
      identity_(transform == Matrix()) {
    const double determinant = normalTransform_.Determinant();
    mirrored_ = determinant < 0.0;
    hasNormals_ = mesh.HasNormals() && determinant != 0.0;
    if (hasNormals_) {
        normalTransform_.Inverse().Transpose();
    }
    const unsigned channel = mesh.HasTextureCoords(uvChannel) ? uvChannel : 0;
    if (mesh.HasTextureCoords(channel)) {
        textureCoordinates_ = mesh.mTextureCoords[channel];
        textureDimension_ = mesh.mNumUVComponents[channel] == 3 ? 3 : 2;
    }
}

Orvex::MeshPoint3D VertexValues::Position(unsigned vertex) const {
    // transform * (x, y, z), leaving out the terms of zero coefficients: 0 *
    // inf is NaN, and would spread one infinite coordinate into the others.
    // Through the transform even when it is the identity, which turns -0
    // into 0 as it always has.
    const aiVector3D& p = mesh_.mVertices[vertex];
    const double x = p.x;
    const double y = p.y;
    const double z = p.z;
    const Matrix& m = transform_;
    return {Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
            Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
            Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4};
}

Orvex::MeshPoint3D VertexValues::Normal(unsigned vertex) const {
    const aiVector3D& normal = mesh_.mNormals[vertex];
    aiVector3t<double> direction(normal.x, normal.y, normal.z);
    // Unchanged by an identity transform: the model's own values.
    if (!identity_) {
        direction = normalTransform_ * direction;
        direction.NormalizeSafe();
    }
    return {direction.x, direction.y, direction.z};
}

} // namespace orvex_export
