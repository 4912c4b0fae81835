#include "conversion/AssimpPolygonMesh.h"

#include "conversion/PolygonIndex.h"

#include <assimp/mesh.h>
#include <assimp/vector3.h>

namespace orvex_export {

AssimpPolygonMesh::AssimpPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const aiMesh& mesh,
                                     const VertexValues& values,
                                     std::shared_ptr<const PolygonIndex> index)
    : id_(std::move(id)), name_(std::move(name)), renderStyleIds_(std::move(renderStyleIds)),
      mesh_(mesh), values_(values), index_(std::move(index)) {
    if (values_.HasTextureCoordinates()) {
        textureSet_.emplace(values_, *index_);
    }
    facet_.SetStreams(values_.HasNormals(), textureSet_.has_value());
}

std::uint32_t AssimpPolygonMesh::VertexCount() const {
    return index_->VertexCount();
}

Orvex::MeshPoint3D AssimpPolygonMesh::Vertex(std::uint32_t index) const {
    return values_.Position(index_->SourceVertex(index));
}

std::uint32_t AssimpPolygonMesh::NormalCount() const {
    return values_.HasNormals() ? index_->VertexCount() : 0;
}

Orvex::MeshPoint3D AssimpPolygonMesh::Normal(std::uint32_t index) const {
    return values_.Normal(index_->SourceVertex(index));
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
    const bool mirrored = values_.Mirrored();
    const std::uint32_t cornerCount = face.mNumIndices;
    if (index_->KeepsNumbers() && !mirrored) {
        // int and unsigned int may alias; assimp keeps vertex numbers below
        // 2^31.
        facet_.Set(reinterpret_cast<const int*>(face.mIndices), cornerCount);
    } else {
        corners_.resize(cornerCount);
        for (std::uint32_t c = 0; c < cornerCount; ++c) {
            const unsigned corner = face.mIndices[mirrored ? cornerCount - 1 - c : c];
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
