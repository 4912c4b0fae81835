#pragma once

#include <cstdint>
#include <string>

struct aiScene;

namespace orvex_export {

// The sentence for a model that holds no polygon, only points and lines,
// which OBJ faces can't be: the same whichever reader found it.
std::string NothingButPointsAndLines(const std::string& modelPath, std::uint64_t count);

// Whether assimp's error is its validation's refusal of a mesh without
// faces, which is how it ends reading a point cloud.
bool IsFacelessMeshError(const std::string& assimpError);

// The points and lines of a scene that assimp read without validating it,
// where its validation refused meshes without faces (point clouds): a mesh
// without faces counts its vertices, as points. False when the scene holds a
// polygon, holds nothing, or has a mesh it can't count.
bool CountPointsAndLines(const aiScene* scene, std::uint64_t& count);

} // namespace orvex_export
