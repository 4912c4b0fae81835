#include "run/InterruptibleMesh.h"

#include "run/InterruptSignals.h"
#include "run/RunDeadline.h"

#include "Exception.h"

#include <csignal>

namespace orvex_export {

using namespace Orvex;

void InterruptibleMesh::ThrowIfInterrupted() {
    const int sig = InterruptSignals::Received();
    if (sig == 0) {
        if (RunDeadline::Passed()) {
            Exception timedOut;
            timedOut.SetReporter(ComponentRoleFramework);
            timedOut.SetDescription(UTF8String(RunDeadline::Reason()));
            throw timedOut;
        }
        return;
    }
    Exception interrupted;
    interrupted.SetReporter(ComponentRoleFramework);
    interrupted.SetDescription(UTF8String(sig == SIGINT    ? "interrupted by SIGINT"
                                          : sig == SIGTERM ? "interrupted by SIGTERM"
                                                           : "interrupted"));
    throw interrupted;
}

std::uint32_t InterruptibleMesh::VertexCount() const {
    ThrowIfInterrupted();
    return mesh_.VertexCount();
}

MeshPoint3D InterruptibleMesh::Vertex(std::uint32_t index) const {
    ThrowIfInterrupted();
    return mesh_.Vertex(index);
}

std::uint32_t InterruptibleMesh::NormalCount() const {
    ThrowIfInterrupted();
    return mesh_.NormalCount();
}

MeshPoint3D InterruptibleMesh::Normal(std::uint32_t index) const {
    ThrowIfInterrupted();
    return mesh_.Normal(index);
}

std::uint32_t InterruptibleMesh::TextureCoordinateSetCount() const {
    ThrowIfInterrupted();
    return mesh_.TextureCoordinateSetCount();
}

const IMeshTextureCoordinateSet*
InterruptibleMesh::TextureCoordinateSet(std::uint32_t index) const {
    ThrowIfInterrupted();
    return mesh_.TextureCoordinateSet(index);
}

std::uint32_t InterruptibleMesh::FacetCount() const {
    ThrowIfInterrupted();
    return mesh_.FacetCount();
}

int InterruptibleMesh::Facet(std::uint32_t index, const IMeshFacet*& facet) const {
    ThrowIfInterrupted();
    if (facetsRead_ && ++facetsUncounted_ == facetsPerCall) {
        facetsUncounted_ = 0;
        facetsRead_();
    }
    return mesh_.Facet(index, facet);
}

IsValueSpecifiedEnum InterruptibleMesh::FacetRenderStyleIndex(std::uint32_t index,
                                                              unsigned& setIndex) const {
    ThrowIfInterrupted();
    return mesh_.FacetRenderStyleIndex(index, setIndex);
}

void InterruptibleMesh::FacetRenderStyleIds(IdSetSet& sets) const {
    ThrowIfInterrupted();
    mesh_.FacetRenderStyleIds(sets);
}

} // namespace orvex_export
