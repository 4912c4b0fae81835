#include "conversion/IndexedPolygonMesh.h"

#include "conversion/PolygonIndex.h"

namespace orvex_export {

IndexedPolygonMesh::IndexedPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                       Orvex::IdSet renderStyleIds, const VertexValues& values,
                                       std::shared_ptr<const PolygonIndex> index)
    : id_(std::move(id)), name_(std::move(name)), renderStyleIds_(std::move(renderStyleIds)),
      values_(values), index_(std::move(index)) {
    if (values_.HasTextureCoordinates()) {
        textureSet_.emplace(values_, *index_);
    }
    facet_.SetStreams(values_.HasNormals(), textureSet_.has_value());
}

std::uint32_t IndexedPolygonMesh::VertexCount() const {
    return index_->VertexCount();
}

Orvex::MeshPoint3D IndexedPolygonMesh::Vertex(std::uint32_t index) const {
    return values_.Position(index_->SourceVertex(index));
}

std::uint32_t IndexedPolygonMesh::NormalCount() const {
    return values_.HasNormals() ? index_->VertexCount() : 0;
}

Orvex::MeshPoint3D IndexedPolygonMesh::Normal(std::uint32_t index) const {
    return values_.Normal(index_->SourceVertex(index));
}

const Orvex::IMeshTextureCoordinateSet*
IndexedPolygonMesh::TextureCoordinateSet(std::uint32_t index) const {
    return index == 0 && textureSet_ ? &*textureSet_ : nullptr;
}

std::uint32_t IndexedPolygonMesh::FacetCount() const {
    return index_->FaceCount();
}

int IndexedPolygonMesh::Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const {
    if (index >= index_->FaceCount()) {
        return 0;
    }
    std::uint32_t cornerCount = 0;
    const std::uint32_t* corners = FaceCorners(index, cornerCount);
    const bool mirrored = values_.Mirrored();
    if (index_->KeepsNumbers() && !mirrored) {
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

Orvex::IsValueSpecifiedEnum IndexedPolygonMesh::FacetRenderStyleIndex(std::uint32_t,
                                                                      unsigned&) const {
    return Orvex::ValueNotSpecified;
}

void IndexedPolygonMesh::FacetRenderStyleIds(Orvex::IdSetSet& sets) const {
    sets = Orvex::IdSetSet();
}

} // namespace orvex_export
