#pragma once

#include "Color.h"
#include "ISceneObject.h"
#include "OrvexEnums.h"
#include "UTF8String.h"

namespace Orvex {

// The look of a surface. Each query gives 1 and writes its argument when the
// style specifies the value, and 0 (leaving the argument alone) when not.
class IRenderStyle : public ISceneObject {
public:
    virtual IsValueSpecifiedEnum AmbientColor(Color& color) const = 0;
    virtual IsValueSpecifiedEnum DiffuseColor(Color& color) const = 0;
    virtual IsValueSpecifiedEnum SpecularColor(Color& color) const = 0;
    virtual IsValueSpecifiedEnum TransmissionFilter(Color& color) const = 0;
    // A fraction in 0..1.
    virtual IsValueSpecifiedEnum Shininess(double& shininess) const = 0;
    // 1 is fully opaque.
    virtual IsValueSpecifiedEnum Opacity(double& opacity) const = 0;
    // Ids of IMaterialTexture objects.
    virtual IsValueSpecifiedEnum AmbientTextureId(UTF8String& id) const = 0;
    virtual IsValueSpecifiedEnum DiffuseTextureId(UTF8String& id) const = 0;
    virtual IsValueSpecifiedEnum SpecularTextureId(UTF8String& id) const = 0;
};

} // namespace Orvex
