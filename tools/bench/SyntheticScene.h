#pragma once

#include "BenchCase.h"

#include "MemoryScene.h"

#include <string>

namespace Orvex {

// The translation of one benchmark case, held in memory as a host would hold
// it: a diffuse texture, render styles, the meshes, and one part naming them
// all. Built once per case, before any timing starts.
//
// - OneMesh and ManyMeshesAsOne: one style with the texture, so the texture
//   vertices are scaled.
// - ManyMeshes: 16 styles sharing the texture; mesh i takes style i % 16, so
//   every group switches the material and looks up its diffuse texture.
// - MaterialSwitches: 8 plain-colour styles as facet styles, switching every
//   facetsPerMaterial facets; no style has a texture, so the diffuse-texture
//   search reads every facet, as it does for painted CAD parts.
class SyntheticScene {
public:
    // imagePath is an existing file that stands for the texture image.
    SyntheticScene(const BenchCase& benchCase, const std::string& imagePath);
    SyntheticScene(const SyntheticScene&) = delete;
    SyntheticScene& operator=(const SyntheticScene&) = delete;

    const MemoryScene& Scene() const { return scene_; }

private:
    MemoryScene scene_;
};

} // namespace Orvex
