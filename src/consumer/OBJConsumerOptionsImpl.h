#pragma once

#include "OBJConsumerOptions.h"

namespace Orvex {

// The state behind OBJConsumerOptions. tessellationSettings is not null
// exactly when wantTessellation is true (except right after a failed
// allocation in SetWantVexaTessellation).
struct OBJConsumerOptionsImpl {
    bool wantTessellation = true;
    OBJConsumerOptions::OutputType outputType = OBJConsumerOptions::SingleFile;
    // Owned.
    EditableVexaTessellationSettings* tessellationSettings = nullptr;
    // Owned; null when not set.
    EditableFlattenSettings* flattenSettings = nullptr;
    // Owned; null when not set.
    EditableUnitScaleSettings* unitScaleSettings = nullptr;
    // As given to SetWriterThreadCount.
    unsigned writerThreadCount = 1;
};

} // namespace Orvex
