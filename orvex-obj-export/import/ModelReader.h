#pragma once

#include "run/RunDeadline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct aiScene;

namespace Assimp {
class IOSystem;
}

namespace orvex_export {

struct DirectMesh;

// What one import may take before it is ended. Unset: no limit.
struct ImportLimits {
    std::optional<double> seconds;
    std::optional<std::uint64_t> memoryBytes;
};

// Reads a model with assimp and keeps the scene for as long as the reader
// lives.
//
// Post-processing, chosen for what an OBJ file can hold and what the plug-in
// asks for:
// - ValidateDataStructure: malformed files (indices out of range, null
//   arrays) fail here with assimp's reason instead of reaching the export.
// - TransformUVCoords: OBJ and MTL carry no texture transforms, so the
//   transforms of 3DS, ASE, FBX and glTF textures are baked into the
//   coordinates to keep the maps where the model puts them; only for a
//   model with such a transform, as the step is slow on many materials.
// - Triangulate only when the modeling-service request asks for it; the
//   plug-in writes polygons with any number of corners.
// Not SortByPType: it would split a mesh of triangles and quads into two
// groups. Points and lines, which OBJ faces can't hold, are left out by the
// scene conversion instead. Not JoinIdenticalVertices, though the readers of
// most formats emit one vertex per face corner: it merges vertices within a
// tolerance (a NaN one into a finite one, even) and takes seconds on large
// meshes; the scene conversion writes each distinct vertex once, exactly.
// Not PreTransformVertices: it would merge the nodes that per-part output
// names; the scene conversion flushes the transforms. Normals, texture
// coordinates and tangents are never generated: the files keep what the model
// has.
//
// Bounds, for models from anywhere: the import runs on a thread of its own
// with a stack deep enough for assimp's recursive readers, and node trees
// deeper than maxNodeDepth are refused: for glTF and COLLADA files before
// assimp's readers build them by recursion (NodeDepth), for the others
// before assimp's recursive validation walks them. An import is ended when its reader reports more
// errors than any real model makes (a damaged file can make one report the same error for ever),
// when it runs past the limits, and when SIGINT or SIGTERM comes (InterruptSignals). assimp offers
// no way to stop a reader, so it is asked to stop where it calls back (its log and its progress); a
// reader that calls neither is left running, the reader fails all the same, and
// ImportStillRunning() tells the program to end without waiting for it.
class ModelReader {
public:
    static constexpr unsigned maxNodeDepth = 4096;
    // Recovered errors kept for the warnings; the rest are only counted.
    static constexpr std::size_t keptErrors = 100;
    // No real model makes this many; a reader stuck in a loop does in a
    // second.
    static constexpr std::uint64_t endingErrorCount = 1000000;

    // assimp opens every file through `files`, which the import keeps for as
    // long as it runs.
    explicit ModelReader(std::shared_ptr<Assimp::IOSystem> files);
    ModelReader(const ModelReader&) = delete;
    ModelReader& operator=(const ModelReader&) = delete;
    ~ModelReader();

    // Starts limits.seconds for the rest of the run (RunDeadline), the
    // import first; that ends with the import's own message. Throws
    // ModelError naming the path and the reason when the model can't
    // be read, when it holds no polygon mesh, when the header of a PLY, OFF
    // or STL file declares more than the file can hold (checked before
    // assimp reserves memory for it; DeclaredCounts), when its node tree is
    // too deep, and
    // when the import was ended; InterruptSignals::Received() then tells an
    // interrupt from the other reasons.
    const aiScene& Read(const std::string& utf8Path, bool triangulate,
                        const ImportLimits& limits = ImportLimits());

    // Called on the calling thread while an import runs, every few
    // milliseconds, with the fraction of it done (0 to 1) as assimp reports
    // it through its progress handler: the reading first, then the
    // post-processing.
    void SetProgressListener(std::function<void(float)> listener);

    // The errors the reader recovered from while reading the last model, such
    // as a material it had to make up or an empty face it dropped, at most
    // keptErrors of them. The model is still exported; these are worth a
    // warning.
    const std::vector<std::string>& RecoveredErrors() const;
    // The recovered errors beyond those kept.
    std::uint64_t UnkeptErrorCount() const;

    // The mesh of the last model when the program's own reader read it
    // (DirectReader), for DirectSceneConverter; Read's scene then holds only
    // its materials. Null when assimp read the model.
    const DirectMesh* DirectlyRead() const;

    // The checks Read makes before assimp's reader sees the file, alone,
    // with `files` as assimp's file system; throws ModelError as Read does.
    // For the fuzz target of the checks.
    static void CheckBeforeReading(const std::shared_ptr<Assimp::IOSystem>& files,
                                   const std::string& utf8Path);

    // Whether an import that was ended is still running on its thread: the
    // process must then end without running its exit handlers, which would
    // pull assimp's state from under it.
    static bool ImportStillRunning();

    struct Import;

private:
    std::shared_ptr<Import> import_;
    // The --timeout clock, started by Read: it runs on through the
    // conversion and the writing of the scene read, for as long as the
    // reader lives.
    std::unique_ptr<RunDeadline> deadline_;
    std::function<void(float)> progressListener_;
};

} // namespace orvex_export
