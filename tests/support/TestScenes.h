#pragma once

#include "FailingMesh.h"

#include "MemoryScene.h"

namespace orvex_test {

// A triangle with a normal and three texture vertices, referring to all of
// them, in scene; its host can be made to fail (FailingMesh).
FailingMesh& AddTriangle(Orvex::MemoryScene& scene, const char* id, const wchar_t* name);

// A render style with a diffuse colour and, when textureId is given, that
// diffuse texture.
Orvex::MemoryRenderStyle& AddStyle(Orvex::MemoryScene& scene, const char* id, const wchar_t* name,
                                   const char* textureId = nullptr);

// A part whose one child is childId and whose render style is styleId.
Orvex::MemoryPart& AddPart(Orvex::MemoryScene& scene, const char* id, const wchar_t* name,
                           const char* childId, const char* styleId = nullptr);

} // namespace orvex_test
