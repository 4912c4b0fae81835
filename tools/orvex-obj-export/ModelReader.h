#pragma once

#include <assimp/Importer.hpp>

#include <string>
#include <vector>

struct aiScene;

namespace orvex_export {

// Reads a model with assimp and keeps the scene for as long as the reader
// lives.
//
// Post-processing, chosen for what an OBJ file can hold and what the plug-in
// asks for:
// - ValidateDataStructure: malformed files (indices out of range, null
//   arrays) fail here with assimp's reason instead of reaching the export.
// - JoinIdenticalVertices: the readers of most formats emit one vertex per
//   face corner; joining keeps the OBJ files small and the topology shared.
// - TransformUVCoords: OBJ and MTL carry no texture transforms, so the
//   transforms of 3DS, ASE, FBX and glTF textures are baked into the
//   coordinates to keep the maps where the model puts them.
// - Triangulate only when the modeling-service request asks for it; the
//   plug-in writes polygons with any number of corners.
// Not SortByPType: it would split a mesh of triangles and quads into two
// groups. Points and lines, which OBJ faces can't hold, are left out by the
// scene conversion instead. Not PreTransformVertices: it would merge the
// nodes that per-part output names; the scene conversion flushes the
// transforms. Normals, texture coordinates and tangents are never generated:
// the files keep what the model has.
class ModelReader {
public:
    ModelReader();
    ModelReader(const ModelReader&) = delete;
    ModelReader& operator=(const ModelReader&) = delete;
    ~ModelReader();

    // Throws ModelError naming the path and assimp's reason when the model
    // can't be read, and when it holds no polygon mesh; for an OFF file also
    // when its header declares more vertices or faces than the file can hold,
    // before assimp reserves memory for them.
    const aiScene& Read(const std::string& utf8Path, bool triangulate);

    // The errors the reader recovered from while reading the last model, such
    // as a material it had to make up or an empty face it dropped. The model
    // is still exported; these are worth a warning.
    const std::vector<std::string>& RecoveredErrors() const { return recoveredErrors_; }

private:
    Assimp::Importer importer_;
    std::vector<std::string> recoveredErrors_;
};

} // namespace orvex_export
