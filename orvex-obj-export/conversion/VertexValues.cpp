#include "conversion/VertexValues.h"

#include <assimp/mesh.h>

#include <type_traits>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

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

} // namespace orvex_export
