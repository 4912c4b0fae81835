#include "conversion/AssimpPolygonMesh.h"

#include "conversion/PolygonIndex.h"

#include <assimp/mesh.h>
#include <assimp/vector3.h>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

// transform * (x, y, z), leaving out the terms of zero coefficients: 0 * inf
// is NaN, and would spread one infinite coordinate into the others.
Orvex::MeshPoint3D Transformed(const Matrix& m, const aiVector3D& p) {
    const double x = p.x;
    const double y = p.y;
    const double z = p.z;
    return {Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
            Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
            Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4};
}

} // namespace

AssimpPolygonMesh::AssimpPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const aiMesh& mesh,
                                     std::shared_ptr<const PolygonIndex> index,
                                     const aiMatrix4x4t<double>& transform, unsigned uvChannel)
    : id_(std::move(id)), name_(std::move(name)), renderStyleIds_(std::move(renderStyleIds)),
      mesh_(mesh), index_(std::move(index)), transform_(transform), normalTransform_(transform),
      identity_(transform == Matrix()) {
    const double determinant = normalTransform_.Determinant();
    mirrored_ = determinant < 0.0;
    hasNormals_ = mesh.HasNormals() && determinant != 0.0;
    if (hasNormals_) {
        normalTransform_.Inverse().Transpose();
    }
    const unsigned channel = mesh.HasTextureCoords(uvChannel) ? uvChannel : 0;
    if (mesh.HasTextureCoords(channel)) {
        textureSet_.emplace(mesh.mTextureCoords[channel], mesh.mNumUVComponents[channel], *index_);
    }
    facet_.SetStreams(hasNormals_, textureSet_.has_value());
}

std::uint32_t AssimpPolygonMesh::VertexCount() const {
    return index_->VertexCount();
}

Orvex::MeshPoint3D AssimpPolygonMesh::Vertex(std::uint32_t index) const {
    // Through the transform even when it is the identity, which turns -0
    // into 0 as it always has.
    return Transformed(transform_, mesh_.mVertices[index_->SourceVertex(index)]);
}

std::uint32_t AssimpPolygonMesh::NormalCount() const {
    return hasNormals_ ? index_->VertexCount() : 0;
}

Orvex::MeshPoint3D AssimpPolygonMesh::Normal(std::uint32_t index) const {
    const aiVector3D& normal = mesh_.mNormals[index_->SourceVertex(index)];
    aiVector3t<double> direction(normal.x, normal.y, normal.z);
    // Unchanged by an identity transform: the model's own values.
    if (!identity_) {
        direction = normalTransform_ * direction;
        direction.NormalizeSafe();
    }
    return {direction.x, direction.y, direction.z};
}

const Orvex::IMeshTextureCoordinateSet*
AssimpPolygonMesh::TextureCoordinateSet(std::uint32_t index) const {
    return index == 0 && textureSet_ ? &*textureSet_ : nullptr;
}

std::uint32_t AssimpPolygonMesh::FacetCount() const {
    return index_->FaceCount();
}

int AssimpPolygonMesh::Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const {
    if (index >= index_->FaceCount()) {
        return 0;
    }
    const aiFace& face = mesh_.mFaces[index_->MeshFace(index)];
    const std::uint32_t cornerCount = face.mNumIndices;
    if (index_->KeepsNumbers() && !mirrored_) {
        // int and unsigned int may alias; assimp keeps vertex numbers below
        // 2^31.
        facet_.Set(reinterpret_cast<const int*>(face.mIndices), cornerCount);
    } else {
        corners_.resize(cornerCount);
        for (std::uint32_t c = 0; c < cornerCount; ++c) {
            const unsigned corner = face.mIndices[mirrored_ ? cornerCount - 1 - c : c];
            corners_[c] = static_cast<int>(index_->GroupVertex(corner));
        }
        facet_.Set(corners_.data(), cornerCount);
    }
    facet = &facet_;
    return 1;
}

Orvex::IsValueSpecifiedEnum AssimpPolygonMesh::FacetRenderStyleIndex(std::uint32_t,
                                                                     unsigned&) const {
    return Orvex::ValueNotSpecified;
}

void AssimpPolygonMesh::FacetRenderStyleIds(Orvex::IdSetSet& sets) const {
    sets = Orvex::IdSetSet();
}

} // namespace orvex_export
