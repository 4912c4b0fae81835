/*
 * Finds a mesh's diffuse texture by following style ids through the scene cache: the style map
 * gives the style, the style gives a texture id, and the texture map gives the texture.
 * FindDiffuseTexture reads the ids from the mesh itself, then shares the search with
 * MeshDiffuseTexture, whose caller passes them in.
 */
#include "writer/DiffuseTextureLookup.h"

#include "consumer/OBJConsumerImpl.h"

#include "IdSetSet.h"

namespace Orvex {

namespace {

// The registered diffuse texture of the style stored under styleId, or null.
IMaterialTexture* StyleDiffuseTexture(const SceneCache& cache, const UTF8String& styleId) {
    const auto style = cache.renderStyleMap.find(styleId);
    // The map may hold a null style under an id, which must not be dereferenced below.
    if (style == cache.renderStyleMap.end() || style->second == nullptr) {
        return nullptr;
    }
    UTF8String textureId;
    if (style->second->DiffuseTextureId(textureId) == ValueNotSpecified) {
        return nullptr;
    }
    const auto texture = cache.textureMap.find(textureId);
    return texture == cache.textureMap.end() ? nullptr : texture->second.texture;
}

} // namespace

IMaterialTexture* MeshDiffuseTexture(const SceneCache& cache, const IPolygonMesh& mesh,
                                     const IdSetSet& facetStyleSets, const IdSet& meshStyleIds) {
    // Without facet style sets no facet can name a style, and the host is
    // not asked facet by facet.
    const std::uint32_t styledFacetCount = facetStyleSets.Size() > 0 ? mesh.FacetCount() : 0;
    for (std::uint32_t i = 0; i < styledFacetCount; ++i) {
        unsigned setIndex = 0;
        // At(0) below needs a set that exists and has an element; with 2 sets, index 2 is skipped.
        if (mesh.FacetRenderStyleIndex(i, setIndex) == ValueNotSpecified ||
            setIndex >= facetStyleSets.Size() || facetStyleSets[setIndex].IsEmpty()) {
            continue;
        }
        IMaterialTexture* texture = StyleDiffuseTexture(cache, facetStyleSets[setIndex].At(0));
        // A style without a registered texture does not end the search, as a later facet may still
        // supply one.
        if (texture != nullptr) {
            return texture;
        }
    }
    if (meshStyleIds.Size() == 0) {
        return nullptr;
    }
    return StyleDiffuseTexture(cache, meshStyleIds.At(0));
}

bool OBJConsumerImpl::FindDiffuseTexture(IPolygonMesh* mesh, IMaterialTexture*& texture) {
    if (mesh == nullptr) {
        return false;
    }
    // A null mesh has returned before this with the caller's texture untouched; from here on,
    // false comes with null.
    texture = nullptr;
    if (sceneCache == nullptr) {
        return false;
    }
    IdSetSet facetStyleSets;
    mesh->FacetRenderStyleIds(facetStyleSets);
    texture = MeshDiffuseTexture(*sceneCache, *mesh, facetStyleSets, mesh->RenderStyleIds());
    return texture != nullptr;
}

} // namespace Orvex
