#include "conversion/DirectPolygonMesh.h"

#include "import/DirectMesh.h"

#include <assimp/types.h>

namespace orvex_export {

namespace {

using Matrix = aiMatrix4x4t<double>;

double Term(double coefficient, double value) {
    return coefficient == 0.0 ? 0.0 : coefficient * value;
}

// As AssimpPolygonMesh transforms: the terms of zero coefficients left out,
// so that one infinite coordinate doesn't spread NaN into the others.
Orvex::MeshPoint3D Transformed(const Matrix& m, const float* p) {
    const double x = p[0];
    const double y = p[1];
    const double z = p[2];
    return {Term(m.a1, x) + Term(m.a2, y) + Term(m.a3, z) + m.a4,
            Term(m.b1, x) + Term(m.b2, y) + Term(m.b3, z) + m.b4,
            Term(m.c1, x) + Term(m.c2, y) + Term(m.c3, z) + m.c4};
}

} // namespace

DirectPolygonMesh::DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const DirectMesh& mesh,
                                     DirectMeshIndex index, const Matrix& transform)
    : id_(std::move(id)), name_(std::move(name)), renderStyleIds_(std::move(renderStyleIds)),
      mesh_(mesh), index_(std::move(index)), transform_(transform), normalTransform_(transform),
      identity_(transform == Matrix()) {
    const double determinant = normalTransform_.Determinant();
    mirrored_ = determinant < 0.0;
    hasNormals_ = !mesh.normals.empty() && determinant != 0.0;
    if (hasNormals_) {
        normalTransform_.Inverse().Transpose();
    }
    if (!mesh.textureCoordinates.empty()) {
        textureSet_.emplace(mesh.textureCoordinates.data(), index_);
    }
    facet_.SetStreams(hasNormals_, textureSet_.has_value());
}

std::uint32_t DirectPolygonMesh::VertexCount() const {
    return index_.VertexCount();
}

Orvex::MeshPoint3D DirectPolygonMesh::Vertex(std::uint32_t index) const {
    return Transformed(transform_,
                       mesh_.positions.data() + std::size_t{index_.SourceVertex(index)} * 3);
}

std::uint32_t DirectPolygonMesh::NormalCount() const {
    return hasNormals_ ? index_.VertexCount() : 0;
}

Orvex::MeshPoint3D DirectPolygonMesh::Normal(std::uint32_t index) const {
    const float* normal = mesh_.normals.data() + std::size_t{index_.SourceVertex(index)} * 3;
    aiVector3t<double> direction(normal[0], normal[1], normal[2]);
    if (!identity_) {
        direction = normalTransform_ * direction;
        direction.NormalizeSafe();
    }
    return {direction.x, direction.y, direction.z};
}

const Orvex::IMeshTextureCoordinateSet*
DirectPolygonMesh::TextureCoordinateSet(std::uint32_t index) const {
    return index == 0 && textureSet_ ? &*textureSet_ : nullptr;
}

std::uint32_t DirectPolygonMesh::FacetCount() const {
    return mesh_.FaceCount();
}

int DirectPolygonMesh::Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const {
    if (index >= mesh_.FaceCount()) {
        return 0;
    }
    const std::uint32_t* corners = mesh_.corners.data() + mesh_.FaceStart(index);
    const std::uint32_t cornerCount = mesh_.FaceCornerCount(index);
    if (index_.KeepsNumbers() && !mirrored_) {
        // Vertex numbers stay below 2^31, so the corners read as int.
        facet_.Set(reinterpret_cast<const int*>(corners), cornerCount);
    } else {
        corners_.resize(cornerCount);
        for (std::uint32_t c = 0; c < cornerCount; ++c) {
            const std::uint32_t corner = corners[mirrored_ ? cornerCount - 1 - c : c];
            corners_[c] = static_cast<int>(index_.GroupVertex(corner));
        }
        facet_.Set(corners_.data(), cornerCount);
    }
    facet = &facet_;
    return 1;
}

Orvex::IsValueSpecifiedEnum DirectPolygonMesh::FacetRenderStyleIndex(std::uint32_t,
                                                                     unsigned&) const {
    return Orvex::ValueNotSpecified;
}

void DirectPolygonMesh::FacetRenderStyleIds(Orvex::IdSetSet& sets) const {
    sets = Orvex::IdSetSet();
}

} // namespace orvex_export
