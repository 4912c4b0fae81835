#pragma once

#include "UTF16String.h"
#include "UTF8String.h"

namespace Orvex {

// What every scene object has: an id, unique within a translation, and a name.
class ISceneObject {
public:
    virtual ~ISceneObject() = default;

    virtual UTF8String Id() const = 0;
    virtual UTF16String Name() const = 0;
};

} // namespace Orvex
