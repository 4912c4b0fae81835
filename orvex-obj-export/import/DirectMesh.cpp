#include "import/DirectMesh.h"

#include <assimp/scene.h>

namespace orvex_export {

DirectMesh::DirectMesh() = default;
DirectMesh::DirectMesh(DirectMesh&&) noexcept = default;
DirectMesh& DirectMesh::operator=(DirectMesh&&) noexcept = default;
DirectMesh::~DirectMesh() = default;

} // namespace orvex_export
