#pragma once

#include "FuzzInput.h"

#include <memory>

struct aiScene;

namespace orvex_fuzz {

// An assimp scene as a reader could hand it over after assimp's validation,
// made from fuzz input: a node tree of any shape (up to 64 levels and 64
// nodes) with any transforms, names with control characters, meshes with
// faces of any corner count (points and lines among them), with or without
// normals and texture coordinates in any channel, materials whose texture
// references name embedded textures (in range and out), image files beside
// the model, other folders, other machines' paths and URIs, and embedded
// textures of any size, hint and name. The arrays hold what their counts
// say, except that an uncompressed texture's texel array is as long as its
// width times height computed in 32 bits, as assimp's readers allocate it.
// Byte for byte, the decisions are those tests/fuzz/make_scene_seed_corpus.py
// encodes.
std::unique_ptr<aiScene> MakeFuzzedModel(FuzzInput& input);

} // namespace orvex_fuzz
