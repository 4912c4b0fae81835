/*
 * Injects host failures into an in-memory mesh. The overridden reads pass through CountRead first,
 * sharing one counter, and then forward to MemoryPolygonMesh.
 */
#include "FailingMesh.h"

namespace orvex_test {

Orvex::Exception HostReadError(const char* what) {
    Orvex::Exception error;
    error.SetReporter(Orvex::ComponentRoleFramework);
    error.SetDescription(Orvex::UTF8String(what));
    return error;
}

void FailingMesh::CountRead() const {
    // The hook runs before the limit is tested, so it also sees the read that is about to fail.
    if (beforeRead) {
        beforeRead(reads_);
    }
    // A failing read isn't counted, so reads_ stays at the limit and later reads throw too.
    if (reads_ == readsBeforeFailure) {
        throw HostReadError("mesh data can't be read");
    }
    ++reads_;
}

Orvex::MeshPoint3D FailingMesh::Vertex(std::uint32_t index) const {
    CountRead();
    return MemoryPolygonMesh::Vertex(index);
}

Orvex::MeshPoint3D FailingMesh::Normal(std::uint32_t index) const {
    CountRead();
    return MemoryPolygonMesh::Normal(index);
}

const Orvex::IMeshTextureCoordinateSet*
FailingMesh::TextureCoordinateSet(std::uint32_t index) const {
    CountRead();
    return MemoryPolygonMesh::TextureCoordinateSet(index);
}

int FailingMesh::Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const {
    CountRead();
    // An undelivered facet still counts as a read, and facet is left untouched.
    if (undeliveredFacets.count(index) != 0) {
        return 0;
    }
    return MemoryPolygonMesh::Facet(index, facet);
}

} // namespace orvex_test
