#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

// One scene the benchmark exports: how its triangles are laid out in meshes
// and materials, and how many there are.
struct BenchCase {
    enum class Layout {
        // One mesh with one material.
        OneMesh,
        // pieces meshes, one group each, with a material switch per group.
        ManyMeshes,
        // The triangles of ManyMeshes merged into one mesh with one material:
        // what the same data costs without the groups.
        ManyMeshesAsOne,
        // One mesh whose facet styles switch the material every
        // facetsPerMaterial facets.
        MaterialSwitches
    };

    std::string name;
    Layout layout;
    // Grid pieces (SyntheticGrid) of columns × rows cells: meshes of their
    // own, or parts of one mesh.
    std::uint32_t pieces;
    std::uint32_t columns;
    std::uint32_t rows;
    std::uint32_t facetsPerMaterial;

    std::uint64_t TriangleCount() const { return std::uint64_t(2) * pieces * columns * rows; }
    std::uint64_t VertexCount() const { return std::uint64_t(pieces) * (columns + 1) * (rows + 1); }

    // The benchmark's cases, in the order they run: the mesh sizes from 10k
    // to 4M triangles, then 10,000 small groups with their one-group
    // reference, then the material switches.
    static const std::vector<BenchCase>& All();
};

} // namespace Orvex
