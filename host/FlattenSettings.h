#pragma once

#include "OrvexApiExport.h"

#include "OrvexEnums.h"

namespace Orvex {

// How the host flattens the scene structure before consumers see it.
// Defaults: assemblies not flattened (mode AssemblyFlattenToSinglePart),
// geometry containers not flattened.
class ORVEX_API FlattenSettings {
public:
    FlattenSettings() = default;
    FlattenSettings(const FlattenSettings&) = default;
    FlattenSettings& operator=(const FlattenSettings&) = default;
    virtual ~FlattenSettings() = default;

    // mode receives how the assembly is flattened.
    bool FlattenAssembly(AssemblyFlattenEnum& mode) const;
    bool FlattenGeometryContainer() const { return flattenGeometryContainer_; }

protected:
    bool flattenAssembly_ = false;
    AssemblyFlattenEnum assemblyMode_ = AssemblyFlattenToSinglePart;
    bool flattenGeometryContainer_ = false;
};

class ORVEX_API EditableFlattenSettings : public FlattenSettings {
public:
    EditableFlattenSettings() = default;
    explicit EditableFlattenSettings(const FlattenSettings& other) : FlattenSettings(other) {}

    void SetFlattenAssembly(bool flatten, AssemblyFlattenEnum mode);
    void SetFlattenGeometryContainer(bool flatten) { flattenGeometryContainer_ = flatten; }
};

} // namespace Orvex
