#include "import/PointsAndLines.h"

#include <assimp/scene.h>

namespace orvex_export {

std::string NothingButPointsAndLines(const std::string& modelPath, std::uint64_t count) {
    return "cannot export '" + modelPath + "': it holds nothing but " + std::to_string(count) +
           " points and lines: OBJ faces need three corners or more";
}

bool IsFacelessMeshError(const std::string& assimpError) {
    return assimpError.rfind("Validation failed: Mesh ", 0) == 0 &&
           assimpError.find("contains no faces") != std::string::npos;
}

bool CountPointsAndLines(const aiScene* scene, std::uint64_t& count) {
    count = 0;
    if (scene == nullptr || scene->mMeshes == nullptr) {
        return false;
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (mesh == nullptr || (mesh->mNumFaces > 0 && mesh->mFaces == nullptr)) {
            return false;
        }
        if (mesh->mNumFaces == 0) {
            count += mesh->mNumVertices;
            continue;
        }
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices >= 3) {
                return false;
            }
        }
        count += mesh->mNumFaces;
    }
    return count > 0;
}

} // namespace orvex_export
