#include "conversion/DirectPolygonMesh.h"

#include "conversion/PolygonIndex.h"
#include "import/DirectMesh.h"

namespace orvex_export {

DirectPolygonMesh::DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const DirectMesh& mesh,
                                     const VertexValues& values,
                                     std::shared_ptr<const PolygonIndex> index)
    : id_(std::move(id)), name_(std::move(name)), renderStyleIds_(std::move(renderStyleIds)),
      mesh_(mesh), values_(values), index_(std::move(index)) {
    if (values_.HasTextureCoordinates()) {
        textureSet_.emplace(values_, *index_);
    }
    facet_.SetStreams(values_.HasNormals(), textureSet_.has_value());
}

std::uint32_t DirectPolygonMesh::VertexCount() const {
    return index_->VertexCount();
}

Orvex::MeshPoint3D DirectPolygonMesh::Vertex(std::uint32_t index) const {
    return values_.Position(index_->SourceVertex(index));
}

std::uint32_t DirectPolygonMesh::NormalCount() const {
    return values_.HasNormals() ? index_->VertexCount() : 0;
}

Orvex::MeshPoint3D DirectPolygonMesh::Normal(std::uint32_t index) const {
    return values_.Normal(index_->SourceVertex(index));
}

const Orvex::IMeshTextureCoordinateSet*
DirectPolygonMesh::TextureCoordinateSet(std::uint32_t index) const {
    return index == 0 && textureSet_ ? &*textureSet_ : nullptr;
}

std::uint32_t DirectPolygonMesh::FacetCount() const {
    return index_->FaceCount();
}

int DirectPolygonMesh::Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const {
    if (index >= index_->FaceCount()) {
        return 0;
    }
    // Every face of a DirectMesh is kept: the index's faces are the mesh's.
    const std::uint32_t* corners = mesh_.corners.data() + mesh_.FaceStart(index);
    const std::uint32_t cornerCount = mesh_.FaceCornerCount(index);
    const bool mirrored = values_.Mirrored();
    if (index_->KeepsNumbers() && !mirrored) {
        // Vertex numbers stay below 2^31, so the corners read as int.
        facet_.Set(reinterpret_cast<const int*>(corners), cornerCount);
    } else {
        corners_.resize(cornerCount);
        for (std::uint32_t c = 0; c < cornerCount; ++c) {
            const std::uint32_t corner = corners[mirrored ? cornerCount - 1 - c : c];
            corners_[c] = static_cast<int>(index_->GroupVertex(corner));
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
