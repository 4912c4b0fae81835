#pragma once

#include "IGeometricSet.h"
#include "IMaterialTexture.h"
#include "IPolygonMesh.h"
#include "IRenderStyle.h"
#include "UTF16String.h"
#include "UTF8String.h"

#include <map>
#include <vector>

namespace Orvex {

// A registered texture: the host's object and where the MTL files find its
// copied image.
struct TextureEntry {
    // Not owned; the host keeps it alive until the run ends.
    IMaterialTexture* texture = nullptr;
    // The texture folder's own name, "/" and the copy's file name, relative to
    // the output file's folder.
    UTF16String relativePath;
};

// What one run remembers: the consumed objects by id, and the meshes gathered
// for the next OBJ file. Nothing here is owned; the host keeps every stored
// object alive until EndProcess. Every read is a lookup by id, so map order
// never shows in the output.
struct SceneCache {
    std::map<UTF8String, IPolygonMesh*> meshMap;
    std::map<UTF8String, IGeometricSet*> geometricSetMap;
    std::map<UTF8String, IRenderStyle*> renderStyleMap;
    std::map<UTF8String, TextureEntry> textureMap;
    // In order of appending, duplicates allowed: a mesh named twice is written
    // twice.
    std::vector<IPolygonMesh*> pendingMeshes;
};

} // namespace Orvex
