#include "OBJConsumer.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// This program replaces the global allocation functions so that a test can
// make exactly one chosen allocation fail.
namespace {

// Allocations to let through before the failing one; negative when no
// failure is armed.
long allocationsBeforeFailure = -1;

void* Allocate(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) {
        --allocationsBeforeFailure;
    }
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace Orvex {
namespace {

// When creating the default tessellation object fails, the options read as
// "tessellation wanted, no settings object", and a consumer built from them
// asks for tessellation with nothing else about it set.
TEST(AllocationFailure, TessellationWantedWithoutSettingsObject) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    options.SetWantVexaTessellation(false);
    allocationsBeforeFailure = 0;
    EXPECT_THROW(options.SetWantVexaTessellation(true), std::bad_alloc);
    allocationsBeforeFailure = -1;
    EXPECT_TRUE(options.WantVexaTessellation());
    EXPECT_EQ(options.TessellationSettings(), nullptr);

    const OBJConsumer consumer(UTF8String(dir.File("model.obj").c_str()), &options);
    const ModelingServiceSettings& request = *consumer.CustomizedServices();
    EXPECT_TRUE(request.WantVexaTessellation());
    const VexaTessellationSettings& tessellation = *request.TessellationSettings();
    const EditableVexaTessellationSettings defaults;
    bool isRelative = true;
    bool defaultIsRelative = false;
    EXPECT_EQ(tessellation.SurfaceTolerance(isRelative),
              defaults.SurfaceTolerance(defaultIsRelative));
    EXPECT_EQ(isRelative, defaultIsRelative);
    EXPECT_EQ(tessellation.NormalTolerance(), defaults.NormalTolerance());
    EXPECT_EQ(tessellation.MaxEdgeLength(isRelative), defaults.MaxEdgeLength(defaultIsRelative));
    EXPECT_EQ(tessellation.GridAspectRatio(), defaults.GridAspectRatio());
    EXPECT_EQ(tessellation.QuadDominant(), defaults.QuadDominant());
    EXPECT_FALSE(request.WantTriangulatePolygonMesh());
}

// A failed copy leaves the setting cleared, not half-made.
TEST(AllocationFailure, FailedSettingsCopyReadsAsCleared) {
    OBJConsumerOptions options;
    const EditableFlattenSettings first;
    const EditableUnitScaleSettings unitScale;
    options.SetFlattenSettings(&first);
    options.SetUnitScaleSettings(&unitScale);

    const EditableFlattenSettings second;
    allocationsBeforeFailure = 0;
    EXPECT_THROW(options.SetFlattenSettings(&second), std::bad_alloc);
    EXPECT_EQ(options.FlattenSettings(), nullptr);

    const EditableUnitScaleSettings otherUnitScale;
    allocationsBeforeFailure = 0;
    EXPECT_THROW(options.SetUnitScaleSettings(&otherUnitScale), std::bad_alloc);
    EXPECT_EQ(options.UnitScaleSettings(), nullptr);
}

// Whichever allocation of the construction fails, the exception reaches the
// caller and what was made so far is released (the leak checker watches).
TEST(AllocationFailure, ConsumerConstructionReleasesWhatItMade) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    const UTF16String path(UTF8String(dir.File("model.obj").c_str()));
    bool constructed = false;
    for (long failAt = 0; !constructed && failAt < 1000; ++failAt) {
        allocationsBeforeFailure = failAt;
        try {
            const OBJConsumer consumer(path, &options);
            constructed = true;
        } catch (const std::bad_alloc&) {
        }
        allocationsBeforeFailure = -1;
    }
    EXPECT_TRUE(constructed);
}

} // namespace
} // namespace Orvex
