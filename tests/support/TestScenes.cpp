/*
 * Fills a scene with small ready-made objects for tests. Each helper adds one object and returns a
 * reference to the one in the scene, so a test can adjust it before storing. Objects refer to each
 * other by id alone, and nothing here checks that an id exists.
 */
#include "TestScenes.h"

#include <memory>

namespace orvex_test {

using namespace Orvex;

FailingMesh& AddTriangle(MemoryScene& scene, const char* id, const wchar_t* name) {
    scene.meshes.push_back(std::make_unique<FailingMesh>(id, name));
    // The scene holds meshes by pointer, so this reference outlives later additions to the list.
    auto& mesh = static_cast<FailingMesh&>(*scene.meshes.back());
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    mesh.AddNormal(0, 0, 1);
    MemoryTextureCoordinateSet& uv = mesh.AddTextureSet();
    uv.Add(0, 0);
    uv.Add(1, 0);
    uv.Add(0, 1);
    MemoryMeshFacet& facet = mesh.AddFacet({0, 1, 2});
    // All three corners share the single normal, while each has its own texture vertex.
    facet.normalIndices = {0, 0, 0};
    facet.textureIndices = {0, 1, 2};
    return mesh;
}

MemoryRenderStyle& AddStyle(MemoryScene& scene, const char* id, const wchar_t* name,
                            const char* textureId) {
    MemoryRenderStyle& style = scene.AddStyle(id, name);
    style.diffuse = Color(0.5, 0.25, 1.0);
    if (textureId != nullptr) {
        style.diffuseTextureId = UTF8String(textureId);
    }
    return style;
}

MemoryPart& AddPart(MemoryScene& scene, const char* id, const wchar_t* name, const char* childId,
                    const char* styleId) {
    MemoryPart& part = scene.AddPart(id, name);
    part.children.push_back(childId);
    if (styleId != nullptr) {
        part.renderStyleIds.AddWithUniquenessCheck(styleId);
    }
    return part;
}

} // namespace orvex_test
