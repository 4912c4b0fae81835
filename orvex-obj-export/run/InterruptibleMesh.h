#pragma once

#include "IPolygonMesh.h"

#include <functional>
#include <utility>

namespace orvex_export {

// A polygon mesh as the consumer reads it, passed through to the mesh it
// stands for, that ends the run when SIGINT or SIGTERM came or --timeout
// passed: every read of
// a vertex, normal or facet throws the host's Orvex::Exception then, as a
// host that is shutting down does. So a large mesh is not written to its end
// first, and the consumer cleans up what it was writing on the way out.
class InterruptibleMesh : public Orvex::IPolygonMesh {
public:
    // Facets read between two calls of facetsRead.
    static constexpr std::uint32_t facetsPerCall = 1u << 14;

    // The mesh must outlive this object. facetsRead, when given, is called
    // after every facetsPerCall facets the consumer reads: a counter that
    // costs next to nothing per facet.
    explicit InterruptibleMesh(const Orvex::IPolygonMesh& mesh,
                               std::function<void()> facetsRead = {})
        : mesh_(mesh), facetsRead_(std::move(facetsRead)) {}

    // Throws Orvex::Exception, reported by the framework, when a signal came
    // or the run's --timeout passed (RunDeadline).
    static void ThrowIfInterrupted();

    Orvex::UTF8String Id() const override { return mesh_.Id(); }
    Orvex::UTF16String Name() const override { return mesh_.Name(); }
    Orvex::IdSet RenderStyleIds() const override { return mesh_.RenderStyleIds(); }

    std::uint32_t VertexCount() const override;
    Orvex::MeshPoint3D Vertex(std::uint32_t index) const override;
    std::uint32_t NormalCount() const override;
    Orvex::MeshPoint3D Normal(std::uint32_t index) const override;

    std::uint32_t TextureCoordinateSetCount() const override;
    const Orvex::IMeshTextureCoordinateSet*
    TextureCoordinateSet(std::uint32_t index) const override;

    std::uint32_t FacetCount() const override;
    int Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const override;
    Orvex::IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t index,
                                                      unsigned& setIndex) const override;
    void FacetRenderStyleIds(Orvex::IdSetSet& sets) const override;

private:
    const Orvex::IPolygonMesh& mesh_;
    std::function<void()> facetsRead_;
    mutable std::uint32_t facetsUncounted_ = 0;
};

} // namespace orvex_export
