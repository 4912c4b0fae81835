#pragma once

#include "IMeshFacet.h"

namespace orvex_export {

// A view of one face of an assimp mesh: its corners' vertex numbers, which
// also number their normals and texture vertices, as assimp keeps all three
// per vertex. The corners belong to whoever set them.
class AssimpMeshFacet : public Orvex::IMeshFacet {
public:
    void Set(const int* corners, std::uint32_t cornerCount) {
        corners_ = corners;
        cornerCount_ = cornerCount;
    }
    void SetStreams(bool hasNormals, bool hasTextureCoordinates) {
        hasNormals_ = hasNormals;
        hasTextureCoordinates_ = hasTextureCoordinates;
    }

    std::uint32_t IndexCount() const override { return cornerCount_; }
    const int* VertexIndices() const override { return corners_; }
    const int* NormalIndices() const override { return hasNormals_ ? corners_ : nullptr; }
    void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                        const int*& indices) const override {
        setCount = hasTextureCoordinates_ ? 1 : 0;
        stride = cornerCount_;
        indices = hasTextureCoordinates_ ? corners_ : nullptr;
    }

private:
    const int* corners_ = nullptr;
    std::uint32_t cornerCount_ = 0;
    bool hasNormals_ = false;
    bool hasTextureCoordinates_ = false;
};

} // namespace orvex_export
