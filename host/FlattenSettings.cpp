/*
 * Reads and writes the assembly-flattening switch together with its mode.
 */
#include "FlattenSettings.h"

namespace Orvex {

bool FlattenSettings::FlattenAssembly(AssemblyFlattenEnum& mode) const {
    // Written even when the result is false.
    mode = assemblyMode_;
    return flattenAssembly_;
}

void EditableFlattenSettings::SetFlattenAssembly(bool flatten, AssemblyFlattenEnum mode) {
    flattenAssembly_ = flatten;
    assemblyMode_ = mode;
}

} // namespace Orvex
