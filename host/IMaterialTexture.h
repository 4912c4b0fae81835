#pragma once

#include "ISceneObject.h"
#include "OrvexEnums.h"
#include "UTF16String.h"

namespace Orvex {

// A texture image used by render styles.
class IMaterialTexture : public ISceneObject {
public:
    // The image file, absolute or relative to the working folder.
    virtual IsValueSpecifiedEnum FilePath(UTF16String& path) const = 0;
    // The size that one texture repeat covers on the surface, in model
    // units; when given, texture coordinates are in model units too.
    virtual IsValueSpecifiedEnum Size(double& width, double& height) const = 0;
    // Repeats per texture-coordinate unit in u and v. Writes 1 and 1 for a
    // texture without a scale of its own.
    virtual IsValueSpecifiedEnum Scale(double& uScale, double& vScale) const = 0;
};

} // namespace Orvex
