/*
 * Fills the target in the order vertices, normals, texture coordinates, facets, keeping assimp's
 * vertex numbering throughout. The determinant of the transform's linear part decides both whether
 * normals can be carried over and whether facets are reversed. Since face indices are copied
 * without an offset, the target has to come in empty.
 */
#include "MeshConverter.h"

#include "MemoryPolygonMesh.h"

#include <assimp/matrix3x3.h>
#include <assimp/mesh.h>
#include <assimp/vector3.h>

#include <algorithm>
#include <memory>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

// With an identity transform (inf, 2, 3) stays (inf, 2, 3); plain products would make y and z NaN.
double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

// transform * (x, y, z), leaving out the terms of zero coefficients: 0 * inf
// is NaN, and would spread one infinite coordinate into the others.
aiVector3t<double> Transformed(const Matrix& m, double x, double y, double z) {
    return aiVector3t<double>(Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
                              Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
                              Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4);
}

} // namespace

std::size_t MeshConverter::Convert(const aiMesh& mesh, const aiMatrix4x4t<double>& transform,
                                   unsigned uvChannel, Orvex::MemoryPolygonMesh& target) {
    // Exact: assimp's IsIdentity allows an error of 0.01.
    const bool identity = transform == aiMatrix4x4t<double>();
    target.vertices.reserve(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D& vertex = mesh.mVertices[i];
        const aiVector3t<double> point = Transformed(transform, vertex.x, vertex.y, vertex.z);
        target.AddVertex(point.x, point.y, point.z);
    }

    aiMatrix3x3t<double> normalMatrix(transform);
    const double determinant = normalMatrix.Determinant();
    // The determinant is taken beforehand because Inverse and Transpose overwrite the matrix. For
    // a scale of (2, 1, 1) the matrix becomes diag(0.5, 1, 1): normal (1, 1, 0) turns to (0.5, 1,
    // 0), still perpendicular to the edge (1, -1, 0) stretched to (2, -1, 0).
    if (mesh.HasNormals() && determinant != 0.0) {
        normalMatrix.Inverse().Transpose();
        target.normals.reserve(mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const aiVector3D& normal = mesh.mNormals[i];
            aiVector3t<double> direction(normal.x, normal.y, normal.z);
            // Unchanged by an identity transform: the model's own values.
            if (!identity) {
                direction = normalMatrix * direction;
                direction.NormalizeSafe();
            }
            target.AddNormal(direction.x, direction.y, direction.z);
        }
    }

    const unsigned channel = mesh.HasTextureCoords(uvChannel) ? uvChannel : 0;
    const bool hasTextureCoordinates = mesh.HasTextureCoords(channel);
    if (hasTextureCoordinates) {
        // Anything but three components is stored as two.
        const std::uint32_t dimension = mesh.mNumUVComponents[channel] == 3 ? 3 : 2;
        auto set = std::make_unique<Orvex::MemoryTextureCoordinateSet>(dimension);
        set->vertices.reserve(mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const aiVector3D& uv = mesh.mTextureCoords[channel][i];
            set->Add(uv.x, uv.y, dimension == 3 ? uv.z : 0.0);
        }
        target.textureSets.push_back(std::move(set));
    }

    // A scale of (-1, 1, 1) has determinant -1, so corners 0 1 2 become 2 1 0; mirroring two axes
    // gives +1 and keeps the order.
    const bool mirrored = determinant < 0.0;
    std::size_t leftOut = 0;
    target.facets.reserve(mesh.mNumFaces);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3) {
            ++leftOut;
            continue;
        }
        std::vector<int> corners(face.mIndices, face.mIndices + face.mNumIndices);
        if (mirrored) {
            std::reverse(corners.begin(), corners.end());
        }
        // assimp gives every corner its normal and texture vertex under the
        // vertex's own index.
        Orvex::MemoryMeshFacet& facet = target.AddFacet(std::move(corners));
        // Asks the target, not the mesh: a transform with determinant 0 has left the target
        // without normals even where the mesh has them.
        facet.normalsByVertex = !target.normals.empty();
        facet.textureByVertex = hasTextureCoordinates;
    }
    return leftOut;
}

} // namespace orvex_export
