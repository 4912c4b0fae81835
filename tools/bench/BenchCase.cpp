/*
 * Builds the fixed table of benchmark scenes once, on first use; callers identify a case by its
 * position here.
 */
#include "BenchCase.h"

namespace Orvex {

const std::vector<BenchCase>& BenchCase::All() {
    using Layout = BenchCase::Layout;
    // Each cell is two triangles: tri10k has 2 × 1 × 50 × 100 = 10,000, and groups10k 400,000.
    static const std::vector<BenchCase> cases = {
        {"tri10k", Layout::OneMesh, 1, 50, 100, 0},
        {"tri200k", Layout::OneMesh, 1, 250, 400, 0},
        {"tri1M", Layout::OneMesh, 1, 500, 1000, 0},
        {"tri4M", Layout::OneMesh, 1, 1000, 2000, 0},
        {"groups10k", Layout::ManyMeshes, 10000, 4, 5, 0},
        {"groups10k-as-one", Layout::ManyMeshesAsOne, 10000, 4, 5, 0},
        {"switch100", Layout::MaterialSwitches, 1, 500, 1000, 100},
    };
    return cases;
}

} // namespace Orvex
