#pragma once

#include "UTF8String.h"

namespace Orvex {

// The id of a child object, typed by the kind of its parent.
class TypesafeId {
public:
    TypesafeId() = default;
    explicit TypesafeId(const UTF8String& id) : id_(id) {}

    // The child object's own id.
    const UTF8String& Id() const { return id_; }

private:
    UTF8String id_;
};

class FileChildId : public TypesafeId {
public:
    using TypesafeId::TypesafeId;
};

class PartChildId : public TypesafeId {
public:
    using TypesafeId::TypesafeId;
};

class GeometricSetChildId : public TypesafeId {
public:
    using TypesafeId::TypesafeId;
};

} // namespace Orvex
