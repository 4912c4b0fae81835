#include "consumer/OBJConsumerImpl.h"

#include "textures/CopyTextureImage.h"

#include "AssertOption.h"
#include "IdSetSet.h"

namespace Orvex {

namespace {

// Stores object under its id, replacing what an earlier object of the same id
// left there.
template <typename Object>
ConsumptionReturnTypeEnum StoreById(std::map<UTF8String, Object*>& map, Object* object) {
    AssertOption::IsAssertEnabled();
    map[object->Id()] = object;
    return ConsumptionKeepsObject;
}

} // namespace

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IGeometricSet* geometricSet) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    return StoreById(sceneCache->geometricSetMap, geometricSet);
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IPolygonMesh* mesh) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    const ConsumptionReturnTypeEnum result = StoreById(sceneCache->meshMap, mesh);
    // A mesh with styles of its own or facet styles makes every later file
    // carry an MTL library. The facet style sets count even when empty; they
    // are asked for only when the mesh has no styles of its own.
    if (mesh->RenderStyleIds().Size() > 0) {
        usesMaterials = true;
    } else {
        IdSetSet facetStyleSets;
        mesh->FacetRenderStyleIds(facetStyleSets);
        if (facetStyleSets.Size() > 0) {
            usesMaterials = true;
        }
    }
    return result;
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IRenderStyle* style) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    return StoreById(sceneCache->renderStyleMap, style);
}

bool OBJConsumerImpl::EnqueueMesh(const UTF8String& id) {
    if (sceneCache == nullptr) {
        return false;
    }
    const auto found = sceneCache->meshMap.find(id);
    if (found == sceneCache->meshMap.end()) {
        return false;
    }
    sceneCache->pendingMeshes.push_back(found->second);
    return true;
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IMaterialTexture* texture) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    UTF16String imagePath;
    if (texture->FilePath(imagePath) != ValueSpecified) {
        return ConsumptionReleasesObject;
    }
    UTF16String relativePath;
    if (!CopyTextureImage(imagePath, textureFolder, textureFolderIndex, relativePath)) {
        return ConsumptionReleasesObject;
    }
    // Registered last, so a failure above leaves the map as it was.
    TextureEntry& entry = sceneCache->textureMap[texture->Id()];
    entry.texture = texture;
    entry.relativePath = relativePath;
    return ConsumptionKeepsObject;
}

} // namespace Orvex
