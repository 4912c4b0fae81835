#pragma once

#include "import/DirectMesh.h"

#include <functional>
#include <memory>
#include <string>

namespace Assimp {
class IOSystem;
}

namespace orvex_export {

// The program's own readers of the heavy mesh formats of scans and CAD
// exports, binary and ASCII PLY (PlyReader) and binary STL (StlReader): they
// read in one pass into flat arrays what assimp's readers would make of the
// file, several times faster and in a fraction of the memory. A file they
// don't handle, every other format, and a file named with no .ply or .stl
// extension are left to assimp.
class DirectReader {
public:
    // The mesh of the file, opened through `files` as assimp would open it;
    // nullptr when assimp is to read it. progress gets the fraction read,
    // from 0 to 1, every mebibyte; what it throws ends the read.
    static std::unique_ptr<DirectMesh> Read(const std::string& utf8Path, Assimp::IOSystem& files,
                                            bool triangulate,
                                            const std::function<void(float)>& progress);

    // On unless the environment sets ORVEX_OBJ_EXPORT_READER=assimp; the
    // tests and the benchmark compare the two routes.
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

} // namespace orvex_export
