/*
 * Pins the defaults of the settings classes and checks that copies are independent of their
 * source. The tests share one pattern: set values, copy, change the source, then read the copy.
 * The later tests do the same for the request object, which holds the other settings behind
 * pointers and must copy what they point to.
 */
#include "FlattenSettings.h"
#include "FlushTransformSettings.h"
#include "ModelingServiceSettings.h"
#include "UnitScaleSettings.h"
#include "VexaTessellationSettings.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

TEST(TessellationSettings, DefaultsAndCopy) {
    EditableVexaTessellationSettings settings;
    // Starts at the opposite of the expected value, so the check below fails if the getter doesn't
    // write it. The later resets of isRelative serve the same end.
    bool isRelative = true;
    EXPECT_EQ(settings.SurfaceTolerance(isRelative), 0.1);
    EXPECT_FALSE(isRelative);
    EXPECT_EQ(settings.NormalTolerance(), 15.0);
    isRelative = true;
    EXPECT_EQ(settings.MaxEdgeLength(isRelative), -1.0);
    EXPECT_FALSE(isRelative);
    EXPECT_EQ(settings.GridAspectRatio(), -1.0);
    EXPECT_FALSE(settings.QuadDominant());

    settings.SetSurfaceTolerance(0.02, true);
    settings.SetNormalTolerance(5.0);
    settings.SetMaxEdgeLength(3.0, true);
    settings.SetGridAspectRatio(2.0);
    settings.SetQuadDominant(true);
    // The cast selects the constructor that takes the read-only base type; without it, overload
    // resolution would prefer the class's own copy constructor.
    EditableVexaTessellationSettings copy(static_cast<const VexaTessellationSettings&>(settings));
    settings.SetSurfaceTolerance(9.0, false);
    isRelative = false;
    EXPECT_EQ(copy.SurfaceTolerance(isRelative), 0.02);
    EXPECT_TRUE(isRelative);
    EXPECT_EQ(copy.NormalTolerance(), 5.0);
    isRelative = false;
    EXPECT_EQ(copy.MaxEdgeLength(isRelative), 3.0);
    EXPECT_TRUE(isRelative);
    EXPECT_EQ(copy.GridAspectRatio(), 2.0);
    EXPECT_TRUE(copy.QuadDominant());
}

TEST(FlattenSettings, DefaultsAndCopy) {
    EditableFlattenSettings settings;
    // Starts at the mode that isn't the default: the getter must write mode even when it returns
    // false.
    AssemblyFlattenEnum mode = AssemblyFlattenToLeafParts;
    EXPECT_FALSE(settings.FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToSinglePart);
    EXPECT_FALSE(settings.FlattenGeometryContainer());

    settings.SetFlattenAssembly(true, AssemblyFlattenToLeafParts);
    settings.SetFlattenGeometryContainer(true);
    const EditableFlattenSettings copy(static_cast<const FlattenSettings&>(settings));
    // Both the flag and the mode change in the source, so a copy that shared either would fail
    // below.
    settings.SetFlattenAssembly(false, AssemblyFlattenToSinglePart);
    EXPECT_TRUE(copy.FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToLeafParts);
    EXPECT_TRUE(copy.FlattenGeometryContainer());
}

TEST(UnitScaleSettings, DefaultsAndCopy) {
    EditableUnitScaleSettings settings;
    EXPECT_FALSE(settings.WantUnitScale());
    EXPECT_EQ(settings.TargetUnit(), LengthUnitMillimeter);
    EXPECT_EQ(settings.ScaleFactor(), 1.0);
    EXPECT_FALSE(settings.IsForOneUnitFormat());

    settings.SetWantUnitScale(true);
    settings.SetTargetUnit(LengthUnitInch);
    settings.SetScaleFactor(25.4);
    // Copied through the base type, as above. The factor changed afterwards shows that the copy
    // holds its own value.
    const EditableUnitScaleSettings copy(static_cast<const UnitScaleSettings&>(settings));
    settings.SetScaleFactor(2.0);
    EXPECT_TRUE(copy.WantUnitScale());
    EXPECT_EQ(copy.TargetUnit(), LengthUnitInch);
    EXPECT_EQ(copy.ScaleFactor(), 25.4);
}

TEST(FlushTransformSettings, DefaultKeepsLeafTransforms) {
    EditableFlushTransformSettings settings;
    EXPECT_FALSE(settings.FlushLeafGeometryTransform());
    settings.SetFlushLeafGeometryTransform(true);
    EXPECT_TRUE(settings.FlushLeafGeometryTransform());
}

// A new request already owns tessellation, flatten and flush transform settings. Unit scale
// settings are the exception: the pointer stays null until they are created, so callers must check
// it.
TEST(ModelingServiceSettings, Defaults) {
    const EditableModelingServiceSettings request;
    EXPECT_FALSE(request.WantVexaConversion());
    EXPECT_TRUE(request.WantTriangulatePolygonMesh());
    EXPECT_FALSE(request.WantVexaTessellation());
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(request.TessellationSettings(), nullptr);
    EXPECT_EQ(request.TessellationSettings()->NormalTolerance(), 15.0);
    ASSERT_NE(request.FlattenSettings(), nullptr);
    EXPECT_FALSE(request.FlattenSettings()->FlattenGeometryContainer());
    EXPECT_EQ(request.UnitScaleSettings(), nullptr);
    EXPECT_FALSE(request.WantFlushTransform());
    ASSERT_NE(request.FlushTransformSettings(), nullptr);
    EXPECT_FALSE(request.FlushTransformSettings()->FlushLeafGeometryTransform());
}

TEST(ModelingServiceSettings, SetFlattenSettingsTakesACopy) {
    EditableModelingServiceSettings request;
    EditableFlattenSettings flatten;
    flatten.SetFlattenAssembly(true, AssemblyFlattenToLeafParts);
    request.SetFlattenSettings(&flatten);
    flatten.SetFlattenAssembly(false, AssemblyFlattenToSinglePart);

    // The request holds an object of its own, so flatten may change or go away after the call.
    ASSERT_NE(request.FlattenSettings(), &flatten);
    AssemblyFlattenEnum mode = AssemblyFlattenToSinglePart;
    EXPECT_TRUE(request.FlattenSettings()->FlattenAssembly(mode));
    EXPECT_EQ(mode, AssemblyFlattenToLeafParts);

    // Null brings back settings that don't flatten, not a null pointer: the next line reads
    // through the result.
    request.SetFlattenSettings(nullptr);
    EXPECT_FALSE(request.FlattenSettings()->FlattenAssembly(mode));
}

TEST(ModelingServiceSettings, UnitScaleForOneUnitFormatCopiesItsSource) {
    EditableModelingServiceSettings request;
    // Without a source the settings are still created, with a factor of 1.0 and marked as being
    // for a one-unit format.
    request.CreateUnitScaleSettingsForOneUnitFormat(nullptr);
    ASSERT_NE(request.UnitScaleSettings(), nullptr);
    EXPECT_TRUE(request.UnitScaleSettings()->IsForOneUnitFormat());
    EXPECT_EQ(request.UnitScaleSettings()->ScaleFactor(), 1.0);

    EditableUnitScaleSettings source;
    source.SetTargetUnit(LengthUnitMeter);
    source.SetScaleFactor(0.001);
    // A second call replaces the first result. Unit and factor come from source, while the
    // one-unit mark is set on the copy alone, as the last check shows.
    request.CreateUnitScaleSettingsForOneUnitFormat(&source);
    source.SetScaleFactor(5.0);
    ASSERT_NE(request.UnitScaleSettings(), &source);
    EXPECT_TRUE(request.UnitScaleSettings()->IsForOneUnitFormat());
    EXPECT_EQ(request.UnitScaleSettings()->TargetUnit(), LengthUnitMeter);
    EXPECT_EQ(request.UnitScaleSettings()->ScaleFactor(), 0.001);
    EXPECT_FALSE(source.IsForOneUnitFormat());
}

TEST(ModelingServiceSettings, CopyIsDeep) {
    EditableModelingServiceSettings original;
    original.SetWantVexaTessellation(true);
    original.TessellationSettings()->SetNormalTolerance(7.0);
    original.CreateUnitScaleSettingsForOneUnitFormat(nullptr);

    EditableModelingServiceSettings copy(original);
    // The copy was made at 7.0 and must still say so after the original moves to 30.0.
    original.TessellationSettings()->SetNormalTolerance(30.0);
    original.FlushTransformSettings()->SetFlushLeafGeometryTransform(true);

    EXPECT_TRUE(copy.WantVexaTessellation());
    EXPECT_EQ(copy.TessellationSettings()->NormalTolerance(), 7.0);
    EXPECT_NE(copy.UnitScaleSettings(), original.UnitScaleSettings());
    // The comparison above would also pass if the copy's pointer were null, so that is ruled out
    // here.
    ASSERT_NE(copy.UnitScaleSettings(), nullptr);
    EXPECT_FALSE(copy.FlushTransformSettings()->FlushLeafGeometryTransform());

    EditableModelingServiceSettings assigned;
    // Assignment must copy as deeply as the constructor does: copy goes to 1.0 next, and assigned
    // keeps 7.0.
    assigned = copy;
    copy.TessellationSettings()->SetNormalTolerance(1.0);
    EXPECT_EQ(assigned.TessellationSettings()->NormalTolerance(), 7.0);
    ASSERT_NE(assigned.UnitScaleSettings(), nullptr);
}

} // namespace
} // namespace Orvex
